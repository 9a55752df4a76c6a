// velmora-cli img put and img list, whole process, wall clock, as a modder
// waits for them, on a generated archive of about 1 GiB and 16,000 entries
// (warm cache):
//   - `img put` of one 50 KiB entry replacing one within its sectors, and of
//     one 50 KiB entry added after the last (both written in place), with
//     the disk space each takes;
//   - the rollback path: the next command (`img list --summary`) undoing a
//     put cut short after its record was written;
//   - `img rebuild` (the whole rewrite put falls back to), against `cp` of
//     the same archive and `cp` followed by a flush to disk;
//   - `img list` of the 16,000 entries.
// Medians of interleaved runs. The archive is real bytes (no holes) in a
// temporary folder, removed at the end; it needs about 3 GiB of disk.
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

#include <sys/stat.h>

#include "img/layout.h"
#include "launch.h"
#include "support/change_record.h"
#include "support/img_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::bench;

constexpr std::uint32_t kBigEntries = 16000;
constexpr std::uint32_t kBigEntrySectors = 33;  // 16,000 × 66 KiB: 1.007 GiB of data
constexpr int kListEntries = 16000;
constexpr std::size_t kPutBytes = 50 * 1024;

// 1 GiB of random data behind a directory of 16,000 entries, written as it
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

// The bytes the file takes on disk.
std::uint64_t DiskBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? static_cast<std::uint64_t>(info.st_blocks) * 512 : 0;
}

// The record `img put` writes before it replaces entry `index` within its
// sectors, left as a put cut short just after it leaves it: the archive
// still old, the record holding its old bytes.
void WriteCutPutRecord(const std::string& archive, std::uint32_t index) {
    const std::uint64_t offset = (velmora::img::SectorsFor(8 + 32 * std::uint64_t{kBigEntries}) +
                                  std::uint64_t{index} * kBigEntrySectors) * 2048;
    std::string old_bytes(kBigEntrySectors * 2048, '\0');
    std::ifstream in(archive, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(old_bytes.data(), static_cast<std::streamsize>(old_bytes.size()));
    std::string new_bytes(kPutBytes, 'r');
    new_bytes.resize(old_bytes.size(), '\0');
    const std::uint64_t size = fs::file_size(archive);
    std::ofstream(archive + ".velmora-commit", std::ios::binary)
        << velmora::testing::ChangeRecordBytes("gta3.img", size, size, {{offset, new_bytes, old_bytes}});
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
    const std::string listed = (scratch.path() / "list.img").string();
    // Replaces entry 8000 (33 sectors) within its sectors.
    const std::string replacing = (scratch.path() / "entry8000.dff").string();
    std::ofstream(replacing, std::ios::binary) << std::string(kPutBytes, 'p');

    std::printf("Generating an archive of %u entries (%.3f GiB) and one of %d entries in %s ...\n", kBigEntries,
                kBigEntries * kBigEntrySectors * 2048.0 / (1 << 30), kListEntries, scratch.path().c_str());
    InChild(
        [&] {
            WriteBigArchive(archive);
            WriteListArchive(listed);
        },
        "generating the archives");

    // Once before timing, so the archive is in the page cache.
    RunOk({cli, "img", "put", archive, replacing});
    std::vector<double> replace, add, rollback, rebuild, cp, cp_sync, start;
    long put_peak_kib = 0;
    std::uint64_t replace_grew = 0;
    std::uint64_t add_grew = 0;
    for (int i = 0; i < runs; ++i) {
        std::uint64_t before = DiskBytes(archive);
        const Timing t = RunOk({cli, "img", "put", archive, replacing});
        replace.push_back(t.seconds);
        put_peak_kib = std::max(put_peak_kib, t.peak_kib);
        replace_grew = std::max(replace_grew, DiskBytes(archive) - std::min(before, DiskBytes(archive)));

        const std::string added = (scratch.path() / ("new" + std::to_string(i) + ".ipl")).string();
        std::ofstream(added, std::ios::binary) << std::string(kPutBytes, 'n');
        before = DiskBytes(archive);
        add.push_back(RunOk({cli, "img", "put", archive, added}).seconds);
        add_grew = std::max(add_grew, DiskBytes(archive) - std::min(before, DiskBytes(archive)));

        WriteCutPutRecord(archive, 4000);
        rollback.push_back(RunOk({cli, "img", "list", "--summary", archive}).seconds);

        start.push_back(RunOk({"/bin/true"}).seconds);
        cp.push_back(RunOk({"/bin/cp", archive, copy}).seconds);
        fs::remove(copy);
        const double copied = RunOk({"/bin/cp", archive, copy}).seconds;
        cp_sync.push_back(copied + RunOk({"/bin/sync", copy}).seconds);
        fs::remove(copy);
    }
    // Last, as it moves the added entries' directory room away.
    for (int i = 0; i < runs; ++i) rebuild.push_back(RunOk({cli, "img", "rebuild", archive}).seconds);
    std::vector<double> list;
    long list_peak_kib = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing t = RunOk({cli, "img", "list", listed});
        list.push_back(t.seconds);
        list_peak_kib = std::max(list_peak_kib, t.peak_kib);
    }

    std::printf("\nmedians of %d interleaved runs, whole process, wall clock, warm cache\n", runs);
    std::printf("  img put, 50 KiB within its sectors  %8.3f s   new disk space %6.1f KiB   peak memory %5.1f MiB\n",
                Median(replace), replace_grew / 1024.0, put_peak_kib / 1024.0);
    std::printf("  img put, 50 KiB added after the last %7.3f s   new disk space %6.1f KiB\n", Median(add),
                add_grew / 1024.0);
    std::printf("  next command undoing a cut put     %8.3f s\n", Median(rollback));
    std::printf("  /bin/true, the cost of a process   %8.3f s\n", Median(start));
    std::printf("  img rebuild (the whole rewrite)    %8.3f s\n", Median(rebuild));
    std::printf("  cp of the same archive             %8.3f s   rebuild / cp        %5.2f x\n", Median(cp),
                Median(rebuild) / Median(cp));
    std::printf("  cp, then sync of the copy          %8.3f s   rebuild / cp+sync   %5.2f x   put / cp+sync %5.3f x\n",
                Median(cp_sync), Median(rebuild) / Median(cp_sync), Median(replace) / Median(cp_sync));
    std::printf("  img list, %d entries            %8.3f s   peak memory %6.1f MiB\n", kListEntries, Median(list),
                list_peak_kib / 1024.0);
    return 0;
}
