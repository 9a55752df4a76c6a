#pragma once

// The conversions as users meet them: velmora-cli run on a file, start to
// end, timed by the wall clock beside the yardstick program doing the same
// job, the two runs interleaved so that both meet the same machine. Also
// each process's peak memory.

#include <string>

namespace velmora::bench {

// Runs each conversion `runs` times each way, its output in turn into a
// folder made in `memory_folder` (when that is a tmpfs) and on disk, and
// prints the table with the medians, the ratios and the targets.
void PrintWholeProcess(int runs, const std::string& memory_folder);

// Each program is started by a small launcher (this program again, with
// kRunMeasuredFlag first): a process forked from the benchmark itself would
// count the benchmark's own memory in its peak.
inline constexpr const char* kRunMeasuredFlag = "--velmora-run-measured";

// The launcher's side: argv = {self, kRunMeasuredFlag, program, args...};
// prints "SECONDS PEAK_KIB STATUS".
int RunMeasuredChild(int argc, char** argv);

}  // namespace velmora::bench
