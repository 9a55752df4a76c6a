#pragma once

// Starting programs for the benchmarks that time the whole process, as users
// meet it: wall clock and peak resident memory of one run, medians of
// interleaved runs, the benchmark run again as a launcher of its own, and
// big inputs generated in a child so that this process stays small.
//
//   Timing t = Run({VELMORA_CLI_PATH, "img", "list", archive});
//   t.seconds, t.peak_kib, t.status                // 0.16, 6144, 0

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velmora::bench {

struct Timing {
    double seconds = 0;
    long peak_kib = 0;  // the child's peak resident memory
    int status = -1;    // its exit status; -1 when it did not exit
};

// Runs argv (argv[0] a path) to its end, standard output to `out`. A program
// that cannot be started ends this one with a message.
Timing Run(const std::vector<std::string>& argv, const char* out = "/dev/null");

// Run, and ends this one with a message unless the program exits with 0.
Timing RunOk(const std::vector<std::string>& argv, const char* out = "/dev/null");

// What this program writes to standard output when run again with `args`,
// or nothing when it cannot be started or fails. A child forked from a big
// benchmark would count the benchmark's memory in its peak; a new process
// starts small.
std::optional<std::string> OutputOfSelf(const std::vector<std::string>& args);

double Median(std::vector<double> values);

// Runs `work` in a child of its own, which ends this one with a message
// naming `what` when it fails. A program spawned later starts from this
// one's memory, and its peak would count what `work` built here.
void InChild(const std::function<void()>& work, const char* what);

// A new folder under the system's temporary folder, removed with all it
// holds when the object goes.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix);
    // The same in `parent` instead of the system's temporary folder.
    ScratchFolder(const std::string& prefix, const std::filesystem::path& parent);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The IMG archives' little-endian word.
void PutWord(std::string& out, std::uint32_t word);

// An IMG version 2 directory padded to whole sectors, for entries of the
// given names and sizes in sectors laid out one after the other behind it:
// the data follows, written as it is made, so a big archive never sits in
// memory whole.
struct PlannedEntry {
    std::string name;
    std::uint32_t sectors = 0;
};
std::string ImgDirectory(const std::vector<PlannedEntry>& entries);

}  // namespace velmora::bench
