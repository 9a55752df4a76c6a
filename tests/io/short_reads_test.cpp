// Every reader of files and archive entries meets a file that ends one byte
// earlier than it should, also one that was cut after it was opened, and
// says so instead of inventing the missing bytes (zeros would go into an
// archive or a listing as if they were data).
#ifndef _WIN32

#ifdef __linux__
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "io/archive_file.h"
#include "io/file_bytes.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "ipl/error.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ImgBuilder;
using testing::ReadFile;
using testing::TempFolder;
using testing::WriteFile;

// "Error: MESSAGE", built by appending: g++ 12 takes the inlined
// std::string("Error: ") + MESSAGE for a copy past the end of the short
// string (a false -Warray-bounds).
std::string ErrorLine(const char* message) {
    std::string line = "Error: ";
    line += message;
    return line;
}

// What a read gave: its bytes, or "Error: MESSAGE".
std::string Outcome(const std::function<std::string()>& read) {
    try {
        return read();
    } catch (const Error& e) {
        return ErrorLine(e.what());
    }
}

// a.ipl: sectors 1 and 2; empty.ipl: no sectors, at a.ipl's; b.ipl, a
// binary IPL's header and more: sector 3.
std::string Archive() {
    ImgBuilder img;
    img.Add("a.ipl", std::string(4096, 'a'));
    img.Add("empty.ipl", "");
    img.Last().offset = 1;
    img.Last().size = 0;
    img.Add("b.ipl", "bnry" + std::string(2044, 'b'));
    img.Last().offset = 3;
    return img.Bytes();
}

struct Row {
    const char* name;
    std::function<std::string(const InputFile&)> read;
    std::string whole;       // from the whole archive
    std::string one_short;   // from the archive one byte short, opened so
    std::string cut_later;   // opened whole, cut by a byte before the read
};

std::string EntryBytes(const InputFile& archive, const char* name) {
    for (const img::Entry& entry : ReadArchiveDirectory(archive))
        if (entry.name == name) return ReadEntry(archive, entry);
    return "no entry";
}

std::string Copied(const InputFile& archive, std::uint64_t offset, std::uint64_t count, const fs::path& out) {
    ReplacingFile file(out.string());
    file.CopyFrom(archive, offset, count);
    file.Commit();
    return ReadFile(out);
}

TEST(ShortReads, EveryReaderSaysTheFileEndedEarly) {
    TempFolder scratch("short");
    const fs::path path = scratch / "gta3.img";
    const fs::path out = scratch / "out.bin";
    const std::string archive = Archive();
    const std::string past_end = ErrorLine(img::kEntryPastEndMessage);
    const std::string read_error = ErrorLine(kStreamReadErrorMessage);
    // clang-format off
    const Row rows[] = {
        {"ReadAt gives only what is there",
         [](const InputFile& f) { return f.ReadAt(4 * 2048 - 2, 4); },
         "bb", "b", "b"},
        {"ReadEntry of the last entry",
         [](const InputFile& f) { return EntryBytes(f, "b.ipl"); },
         "bnry" + std::string(2044, 'b'), past_end, past_end},
        {"ReadEntry of an empty entry reads nothing, not another entry's bytes",
         [](const InputFile& f) { return EntryBytes(f, "empty.ipl"); },
         "", "", ""},
        // Its header is whole when the file is cut later; the entry is not.
        {"ReadEntryIplHeader of an entry cut short",
         [](const InputFile& f) {
             const auto entries = ReadArchiveDirectory(f);
             return std::string(ReadEntryIplHeader(f, entries[2]) ? "header" : "none");
         },
         "header", "none", "header"},
        {"CopyFrom up to the end",
         [&out](const InputFile& f) { return Copied(f, 3 * 2048, 2048, out); },
         "bnry" + std::string(2044, 'b'), read_error, read_error},
        // What it had when opened, or nothing: a part must not pass for the whole.
        {"ReadWhole",
         [](const InputFile& f) { return f.ReadWhole(); },
         archive, archive.substr(0, archive.size() - 1), read_error},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(path, archive);
        EXPECT_EQ(Outcome([&] { return row.read(InputFile(path.string())); }), row.whole);

        WriteFile(path, archive.substr(0, archive.size() - 1));
        EXPECT_EQ(Outcome([&] { return row.read(InputFile(path.string())); }), row.one_short);

        WriteFile(path, archive);
        EXPECT_EQ(Outcome([&] {
                      const InputFile file(path.string());
                      fs::resize_file(path, archive.size() - 1);
                      return row.read(file);
                  }),
                  row.cut_later);
        fs::remove(out);
    }
}

TEST(ShortReads, ADirectoryCutAfterOpeningIsNotReadAsZeros) {
    TempFolder scratch("short");
    const fs::path path = scratch / "gta3.img";
    ImgBuilder img;
    for (int i = 0; i < 70; ++i) img.Add("e" + std::to_string(i) + ".ipl");  // a directory of 2248 bytes
    WriteFile(path, img.Bytes());
    const InputFile file(path.string());
    fs::resize_file(path, 2200);
    EXPECT_EQ(Outcome([&] { return std::to_string(ReadArchiveDirectory(file).size()); }),
              ErrorLine(img::kDirectoryPastEndMessage));
}

TEST(ShortReads, WholeFileReadersGiveTheBytesThatAreThere) {
    TempFolder scratch("short");
    const fs::path path = scratch / "a.ipl";
    // The last is read in parts side by side.
    for (const std::size_t size : {0u, 1u, 4095u, 4096u, 65537u, (8u << 20) + 4097u}) {
        SCOPED_TRACE(size);
        std::string bytes(size, 'x');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
        WriteFile(path, bytes);
        EXPECT_EQ(ReadWholeFile(path.string()), bytes);
        const FileBytes file(path.string());
        // Cut after reading: what was read stays (a mapped file would end
        // the process with SIGBUS here).
        fs::resize_file(path, 0);
        EXPECT_EQ(std::string(file.text()), bytes);
    }
}

// Another program appends to the file after it was opened (a log, a text
// still being saved): what is there when it is read is read, to its end.
TEST(ShortReads, AFileThatGrowsAfterOpeningIsReadToItsEnd) {
    TempFolder scratch("grow");
    const fs::path path = scratch / "a.txt";
    const std::string start(5000, 's');
    for (const std::size_t grown : {1u, 4096u, 65536u, 65537u, 300000u}) {
        SCOPED_TRACE(grown);
        std::string more(grown, 'm');
        more.back() = 'e';
        WriteFile(path, start);
        const InputFile file(path.string());
        std::ofstream(path, std::ios::binary | std::ios::app) << more;
        EXPECT_EQ(file.ReadWhole(), start + more);
    }
}

#ifdef __linux__

// The bytes the thread `id` has read so far, as the system counts them;
// -1 where it does not (or the thread has ended).
std::int64_t BytesReadBy(pid_t id) {
    std::ifstream io("/proc/self/task/" + std::to_string(id) + "/io");
    for (std::string line; std::getline(io, line);)
        if (line.starts_with("rchar: ")) return std::stoll(line.substr(7));
    return -1;
}

// Another program cuts the file to half while it is read, between two of
// its blocks: the reader says so instead of giving the half as the file.
TEST(ShortReads, AFileCutWhileItIsReadIsAStreamReadError) {
    TempFolder scratch("cut");
    const fs::path path = scratch / "big.ipl";
    constexpr std::int64_t kSize = std::int64_t{64} << 20;
    constexpr std::int64_t kUnderWay = std::int64_t{1} << 20;
    // Below this at the cut, no block being read reaches the half.
    constexpr std::int64_t kWellBeforeHalf = kSize / 2 - (std::int64_t{8} << 20);
    WriteFile(path, "");
    for (int attempt = 0; attempt < 50; ++attempt) {
        fs::resize_file(path, kSize);
        std::atomic<pid_t> reader{0};
        std::atomic<bool> done{false};
        std::string outcome;
        std::thread read([&] {
            reader = static_cast<pid_t>(::syscall(SYS_gettid));
            outcome = Outcome([&] { return std::to_string(ReadWholeFile(path.string()).size()); });
            done = true;
        });
        while (reader == 0) std::this_thread::yield();
        std::int64_t read_at_cut = -1;
        while (!done) {
            const std::int64_t bytes = BytesReadBy(reader);
            if (bytes < kUnderWay) continue;
            fs::resize_file(path, kSize / 2);
            read_at_cut = BytesReadBy(reader);
            break;
        }
        read.join();
        if (BytesReadBy(::getpid()) < 0) GTEST_SKIP() << "the system counts no bytes read";
        // Too late: the reader was past the half, or done, at the cut.
        if (read_at_cut < 0 || read_at_cut > kWellBeforeHalf) continue;
        EXPECT_EQ(outcome, ErrorLine(kStreamReadErrorMessage)) << "cut at " << read_at_cut;
        return;
    }
    GTEST_SKIP() << "the reader was always past the half before the cut";
}

#endif

}  // namespace
}  // namespace velmora

#endif
