// velmora-cli img put and img list, whole process, wall clock, as a modder
// waits for them:
//   - `img put` of one small entry into a generated 1 GiB archive, against
//     `cp` of the same archive (and `cp` followed by a flush to disk, which
//     put does before it renames the new archive over the old one);
//   - `img list` of an archive of 16,000 entries.
// Medians of interleaved runs. The archives are real bytes (no holes) in a
// temporary folder, removed at the end; they need about 3 GiB of disk.
//
//   build/bench/bench/velmora_img_bench [RUNS]        (5 by default)

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "support/img_builder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kBigEntries = 8192;
constexpr std::uint32_t kBigEntrySectors = 64;  // 8,192 × 128 KiB = 1 GiB of data
constexpr int kListEntries = 16000;

struct Timing {
    double seconds = 0;
    long peak_kib = 0;  // the process's peak resident memory
};

// Runs argv to its end with standard output to `out`.
Timing Run(const std::vector<std::string>& argv, const char* out = "/dev/null") {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void PutWord(std::string& out, std::uint32_t word) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(word >> shift & 0xFF));
}

// 1 GiB of random data behind a directory of 8,192 entries, written as it
// is made so it never sits in memory whole.
void WriteBigArchive(const fs::path& path) {
    std::string directory = "VER2";
    PutWord(directory, kBigEntries);
    const std::uint32_t first = static_cast<std::uint32_t>((8 + 32 * kBigEntries + 2047) / 2048);
    for (std::uint32_t i = 0; i < kBigEntries; ++i) {
        PutWord(directory, first + i * kBigEntrySectors);
        PutWord(directory, kBigEntrySectors);  // size, and 0 in the second size
        std::string name = "entry" + std::to_string(i) + ".dff";
        name.resize(24, '\0');
        directory += name;
    }
    directory.resize(std::size_t{first} * 2048, '\0');
    std::ofstream out(path, std::ios::binary);
    out.write(directory.data(), static_cast<std::streamsize>(directory.size()));
    std::mt19937_64 random(20240611);
    std::vector<std::uint64_t> block(kBigEntrySectors * 2048 / 8);
    for (std::uint32_t i = 0; i < kBigEntries; ++i) {
        for (std::uint64_t& word : block) word = random();
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
    }
    if (!out.flush()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// 16,000 one-sector entries, one in a hundred a binary IPL as stream IPLs are.
void WriteListArchive(const fs::path& path) {
    velmora::testing::ImgBuilder img;
    for (int i = 0; i < kListEntries; ++i) {
        std::string data(2048, static_cast<char>('a' + i % 26));
        if (i % 100 == 0) {
            std::string header = "bnry";
            for (int word = 0; word < 18; ++word) PutWord(header, word == 0 ? 40 : word == 6 ? 76 : 0);
            data.replace(0, header.size(), header);
        }
        img.Add((i % 100 == 0 ? "area" + std::to_string(i) + "_stream0.ipl" : "model" + std::to_string(i) + ".dff"),
                data);
    }
    std::ofstream(path, std::ios::binary) << img.Bytes();
}

// Runs `work` in a child of its own. A spawned process starts from this
// one's memory, and its peak would count this one's; so this one stays small.
template <typename Work>
void InChild(Work work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        work();
        std::fflush(nullptr);
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "generating the archives failed\n");
        std::exit(1);
    }
}

// A scratch folder that goes with the object, whatever happens.
struct Scratch {
    fs::path path;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "velmora-img-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        path = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string cli = VELMORA_CLI_PATH;
    Scratch scratch;
    const std::string archive = (scratch.path / "gta3.img").string();
    const std::string copy = (scratch.path / "copy.img").string();
    const std::string small = (scratch.path / "lae2_stream3.ipl").string();
    const std::string listed = (scratch.path / "list.img").string();

    std::printf("Generating a 1 GiB archive of %u entries and one of %d entries in %s ...\n", kBigEntries,
                kListEntries, scratch.path.c_str());
    InChild([&] {
        WriteBigArchive(archive);
        WriteListArchive(listed);
    });
    std::ofstream(small, std::ios::binary) << std::string(3000, 's');

    // Once before timing, so every timed put replaces the same entry and the
    // archive is in the page cache for both.
    Run({cli, "img", "put", archive, small});
    std::vector<double> put, cp, cp_sync;
    long put_peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = Run({cli, "img", "put", archive, small});
        put.push_back(t.seconds);
        put_peak_kib = std::max(put_peak_kib, t.peak_kib);
        cp.push_back(Run({"/bin/cp", archive, copy}).seconds);
        fs::remove(copy);
        const double copied = Run({"/bin/cp", archive, copy}).seconds;
        cp_sync.push_back(copied + Run({"/bin/sync", copy}).seconds);
        fs::remove(copy);
    }
    std::vector<double> list;
    long list_peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = Run({cli, "img", "list", listed});
        list.push_back(t.seconds);
        list_peak_kib = std::max(list_peak_kib, t.peak_kib);
    }

    std::printf("\nmedians of %d interleaved runs, whole process, wall clock\n", runs);
    std::printf("  img put, one entry into 1 GiB   %8.3f s   peak memory %6.1f MiB\n", Median(put),
                put_peak_kib / 1024.0);
    std::printf("  cp of the same archive          %8.3f s   put / cp        %5.2f x\n", Median(cp),
                Median(put) / Median(cp));
    std::printf("  cp, then sync of the copy       %8.3f s   put / cp+sync   %5.2f x\n", Median(cp_sync),
                Median(put) / Median(cp_sync));
    std::printf("  img list, %d entries         %8.3f s   peak memory %6.1f MiB\n", kListEntries, Median(list),
                list_peak_kib / 1024.0);
    return 0;
}
