#pragma once

// Peak memory of one conversion, measured in a child process: the bench
// binary runs itself again with kPeakMemoryFlag, the child reads the input
// file, converts it and prints its peak resident memory (VmHWM). The figure
// holds the input as read, the output as built and whatever the conversion
// needs on the way, plus the process's own baseline.

#include <cstddef>
#include <string>

namespace velmora::bench {

inline constexpr const char* kPeakMemoryFlag = "--velmora-peak-memory";

enum class Conversion { None, BinaryToListing, ListingToBinary };

// Bytes of peak resident memory, or 0 when the child failed.
std::size_t MeasurePeakMemory(Conversion conversion, const std::string& input_path);

// The child's side: argv = {self, kPeakMemoryFlag, mode, path}.
int RunPeakMemoryChild(int argc, char** argv);

}  // namespace velmora::bench
