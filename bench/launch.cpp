/*
 * Programs are started with posix_spawn and reaped here, so the time and peak memory measured
 * belong to one child process. Run and OutputOfSelf both start theirs through Start and differ in
 * where standard output goes: a file or a pipe read back into a string. InChild forks instead, as
 * its work is a function of this program. The rest supplies medians, temporary folders and the
 * directory bytes of generated archives.
 */
#include "launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace velmora::bench {

namespace {

constexpr std::uint64_t kSector = 2048;

// The pointers borrow the strings of `argv`, which must outlive the spawn; the null at the end is
// how the new program finds the end of its arguments.
std::vector<char*> ArgumentList(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// posix_spawn does not search PATH, so argv[0] has to be a path such as /bin/cp.
pid_t Start(const std::vector<std::string>& argv, const posix_spawn_file_actions_t& actions) {
    std::vector<char*> args = ArgumentList(argv);
    pid_t child = 0;
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    return child;
}

}  // namespace

Timing Run(const std::vector<std::string>& argv, const char* out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = Start(argv, actions);
    int status = 0;
    rusage usage{};
    // wait4 reaps the child and fills in the usage of that child alone, where getrusage would
    // merge all children waited for so far.
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

Timing RunOk(const std::vector<std::string>& argv, const char* out) {
    const Timing timing = Run(argv, out);
    if (timing.status != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0].c_str());
        std::exit(1);
    }
    return timing;
}

std::optional<std::string> OutputOfSelf(const std::vector<std::string>& args) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0) return std::nullopt;
    // readlink writes no terminator, so its count sets the length.
    self.resize(static_cast<std::size_t>(n));
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    std::vector<std::string> argv = {self};
    argv.insert(argv.end(), args.begin(), args.end());
    const pid_t child = Start(argv, actions);
    posix_spawn_file_actions_destroy(&actions);
    // While this process holds a write end, the read below would never see the end of the output.
    close(pipe_ends[1]);
    // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
    // would never exit.
    std::string output;
    char chunk[256];
    ssize_t got;
    while ((got = read(pipe_ends[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return output;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // An even count gives the upper of the middle two: index 2 of 4 values.
    return values[values.size() / 2];
}

void InChild(const std::function<void()>& work, const char* what) {
    // Text still buffered at the fork would be written twice, once by each process.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(nullptr);
        // _exit skips the parent's exit handlers and static destructors, and stdio's flush with
        // them, hence the flush before it.
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", what);
        std::exit(1);
    }
}

ScratchFolder::ScratchFolder(const std::string& prefix)
    : ScratchFolder(prefix, std::filesystem::temp_directory_path()) {}

ScratchFolder::ScratchFolder(const std::string& prefix, const std::filesystem::path& parent) {
    std::string pattern = (parent / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    // The error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void PutWord(std::string& out, std::uint32_t word) {
    // Lowest byte first: 40 becomes 28 00 00 00 in hex.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(word >> shift & 0xFF));
}

std::string ImgDirectory(const std::vector<PlannedEntry>& entries) {
    std::string directory = "VER2";
    PutWord(directory, static_cast<std::uint32_t>(entries.size()));
    // First sector behind the directory, rounded up: 16,000 entries take 512,008 bytes, so data
    // starts at sector 251.
    std::uint64_t next = (8 + 32 * std::uint64_t{entries.size()} + kSector - 1) / kSector;
    for (const PlannedEntry& entry : entries) {
        PutWord(directory, static_cast<std::uint32_t>(next));
        PutWord(directory, entry.sectors);  // the size, and 0 in the second size
        std::string name = entry.name;
        // Pads short names with zeros and cuts longer ones to 24 bytes, keeping each entry at 32.
        name.resize(24, '\0');
        directory += name;
        next += entry.sectors;
    }
    directory.resize((directory.size() + kSector - 1) / kSector * kSector, '\0');
    return directory;
}

}  // namespace velmora::bench
