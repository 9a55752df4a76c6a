#include "peak_memory.h"

#include <cstdio>
#include <fstream>
#include <optional>
#include <span>

#include "convert/binary_to_listing.h"
#include "convert/listing_to_binary.h"
#include "ipl/text_rules.h"
#include "launch.h"

namespace velmora::bench {

namespace {

const char* ModeName(Conversion conversion) {
    switch (conversion) {
        case Conversion::BinaryToListing:
            return "binary-to-listing";
        case Conversion::ListingToBinary:
            return "listing-to-binary";
        default:
            return "none";
    }
}

// The whole file in one allocation of its own size, as the program reads it.
std::string ReadFile(const char* path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// VmHWM: the peak resident set of this program since it started, which
// (unlike ru_maxrss) leaves out the process it was started from.
unsigned long long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stoull(line.substr(6));
    return 0;
}

}  // namespace

std::size_t MeasurePeakMemory(Conversion conversion, const std::string& input_path) {
    const std::optional<std::string> said = OutputOfSelf({kPeakMemoryFlag, ModeName(conversion), input_path});
    unsigned long long kib = 0;
    if (!said || std::sscanf(said->c_str(), "%llu", &kib) != 1) return 0;
    return static_cast<std::size_t>(kib) * 1024;
}

int RunPeakMemoryChild(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[2];
    if (mode == "binary-to-listing") {
        const std::string input = ReadFile(argv[3]);
        Lines header_lines;
        Lines listing;
        const auto* data = reinterpret_cast<const std::uint8_t*>(input.data());
        BinaryToListing(std::span<const std::uint8_t>(data, input.size()), header_lines, listing);
        if (listing.size() == 0) return 1;
    } else if (mode == "listing-to-binary") {
        // As the companion does it: the lines are made in the file's own buffer.
        const std::string binary = ListingToBinary(SplitLinesInPlace(ReadFile(argv[3])));
        if (binary.empty()) return 1;
    } else if (mode != "none") {
        return 2;
    }
    std::printf("%llu\n", PeakResidentKiB());
    return 0;
}

}  // namespace velmora::bench
