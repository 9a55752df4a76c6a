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

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "launch.h"
#include "support/img_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::bench;

constexpr std::uint32_t kBigEntries = 8192;
constexpr std::uint32_t kBigEntrySectors = 64;  // 8,192 × 128 KiB = 1 GiB of data
constexpr int kListEntries = 16000;

// 1 GiB of random data behind a directory of 8,192 entries, written as it
// is made so it never sits in memory whole.
void WriteBigArchive(const fs::path& path) {
    std::vector<PlannedEntry> entries;
    for (std::uint32_t i = 0; i < kBigEntries; ++i)
        entries.push_back({"entry" + std::to_string(i) + ".dff", kBigEntrySectors});
    const std::string directory = ImgDirectory(entries);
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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string cli = VELMORA_CLI_PATH;
    const ScratchFolder scratch("velmora-img-bench");
    const std::string archive = (scratch.path() / "gta3.img").string();
    const std::string copy = (scratch.path() / "copy.img").string();
    const std::string small = (scratch.path() / "lae2_stream3.ipl").string();
    const std::string listed = (scratch.path() / "list.img").string();

    std::printf("Generating a 1 GiB archive of %u entries and one of %d entries in %s ...\n", kBigEntries,
                kListEntries, scratch.path().c_str());
    InChild(
        [&] {
            WriteBigArchive(archive);
            WriteListArchive(listed);
        },
        "generating the archives");
    std::ofstream(small, std::ios::binary) << std::string(3000, 's');

    // Once before timing, so every timed put replaces the same entry and the
    // archive is in the page cache for both.
    RunOk({cli, "img", "put", archive, small});
    std::vector<double> put, cp, cp_sync;
    long put_peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = RunOk({cli, "img", "put", archive, small});
        put.push_back(t.seconds);
        put_peak_kib = std::max(put_peak_kib, t.peak_kib);
        cp.push_back(RunOk({"/bin/cp", archive, copy}).seconds);
        fs::remove(copy);
        const double copied = RunOk({"/bin/cp", archive, copy}).seconds;
        cp_sync.push_back(copied + RunOk({"/bin/sync", copy}).seconds);
        fs::remove(copy);
    }
    std::vector<double> list;
    long list_peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = RunOk({cli, "img", "list", listed});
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
