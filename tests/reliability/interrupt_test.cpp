// img put interrupted while it writes the new archive: Ctrl+C, SIGTERM and
// SIGHUP, and kill -9. The companion runs as a child on a generated archive
// large enough that the new one takes a while to write and flush; once the
// child has the new file open, the signal goes. Afterwards the folder must
// hold the old archive, byte for byte, and nothing else.

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::MountSmallFileSystem;
using testing::RefuseAnonymousFiles;
using testing::RunInChild;
using testing::StartProgram;
using testing::TempFolder;
using testing::WriteFile;

constexpr std::uint64_t kSector = 2048;
constexpr std::uint32_t kEntrySectors = 16384;  // 32 MiB

// The archive's bytes: a directory of `entries` entries of 32 MiB in the
// first sector, then data in which every 8-byte word holds its own offset,
// so that any byte out of place shows.
std::string DirectorySector(int entries) {
    std::string directory = "VER2";
    const auto put = [&](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) directory.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    put(static_cast<std::uint64_t>(entries), 4);
    for (int i = 0; i < entries; ++i) {
        put(1 + static_cast<std::uint64_t>(i) * kEntrySectors, 4);
        put(kEntrySectors, 2);
        put(0, 2);
        std::string name = "entry" + std::to_string(i) + ".dff";
        name.resize(24, '\0');
        directory += name;
    }
    directory.resize(kSector, '\0');
    return directory;
}

void FillData(std::vector<std::uint64_t>& words, std::uint64_t offset) {
    for (std::size_t i = 0; i < words.size(); ++i) words[i] = offset + 8 * i;
}

std::uint64_t ArchiveSize(int entries) { return kSector * (1 + std::uint64_t{kEntrySectors} * entries); }

void WriteArchive(const std::string& path, int entries) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << DirectorySector(entries);
    std::vector<std::uint64_t> words(1 << 17);  // 1 MiB
    for (std::uint64_t at = kSector; at < ArchiveSize(entries); at += words.size() * 8) {
        FillData(words, at);
        out.write(reinterpret_cast<const char*>(words.data()), static_cast<std::streamsize>(words.size() * 8));
    }
}

// "" when the file holds what WriteArchive wrote, else what differs.
std::string DifferenceFromWritten(const std::string& path, int entries) {
    std::error_code ec;
    if (fs::file_size(path, ec) != ArchiveSize(entries)) return "the size changed";
    std::ifstream in(path, std::ios::binary);
    std::string directory(kSector, '\0');
    in.read(directory.data(), static_cast<std::streamsize>(kSector));
    if (directory != DirectorySector(entries)) return "the directory changed";
    std::vector<std::uint64_t> expected(1 << 17);
    std::vector<std::uint64_t> read(expected.size());
    for (std::uint64_t at = kSector; at < ArchiveSize(entries); at += expected.size() * 8) {
        FillData(expected, at);
        in.read(reinterpret_cast<char*>(read.data()), static_cast<std::streamsize>(read.size() * 8));
        if (!in || read != expected) return "the data changed near byte " + std::to_string(at);
    }
    return "";
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file that the child writes into `folder` other than `archive`, as
// /proc shows it: "/F/gta3.img.velmora-1a2b3c4d.tmp", or "/F/#1234 (deleted)"
// for a file without a name. "" while it has none open.
std::string NewFileOpenIn(pid_t child, const std::string& folder, const std::string& archive) {
    const std::string fds = "/proc/" + std::to_string(child) + "/fd";
    DIR* listing = opendir(fds.c_str());
    if (!listing) return "";
    std::string found;
    while (const dirent* entry = readdir(listing)) {
        char target[4096];
        const ssize_t n = readlink((fds + "/" + entry->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0) continue;
        const std::string path(target, static_cast<std::size_t>(n));
        if (path.rfind(folder + "/", 0) == 0 && path != archive) found = path;
    }
    closedir(listing);
    return found;
}

bool OffersAnonymousFiles(const std::string& folder) {
    const int handle = open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (handle < 0) return false;
    close(handle);
    return true;
}

enum class NewFile { Anonymous, Named };

struct Interruption {
    int signal_number;
    NewFile new_file;
};

std::string RowName(const Interruption& row) {
    const int s = row.signal_number;
    return std::string(s == SIGINT ? "Sigint" : s == SIGTERM ? "Sigterm" : s == SIGHUP ? "Sighup" : "Sigkill") +
           (row.new_file == NewFile::Anonymous ? "AnonymousFile" : "NamedFile");
}

void PrintTo(const Interruption& row, std::ostream* os) { *os << RowName(row); }

// Puts a file into a generated archive in `folder` and sends the
// signal once the new archive's file is open; what happened, in a line.
// Tries again when the put ends before it can be caught.
std::string InterruptPut(const std::string& folder, const std::string& elsewhere, int entries,
                         const Interruption& interruption) {
    const std::string archive = folder + "/gta3.img";
    // The first entry grows into the second, so the archive is rewritten
    // whole (a write in place cut short is tested in tests/io).
    const std::string input = elsewhere + "/entry0.dff";
    WriteFile(input, std::string(kEntrySectors * kSector + 1, 'n'));
    const auto limits = interruption.new_file == NewFile::Named ? RefuseAnonymousFiles() : [] {};
    for (int attempt = 0; attempt < 5; ++attempt) {
        WriteArchive(archive, entries);
        const pid_t child = StartProgram(limits, {VELMORA_CLI_PATH, "img", "put", archive, input},
                                         elsewhere + "/stdout.txt", elsewhere + "/stderr.txt");
        if (child < 0) return "cannot start the companion";
        std::string seen;
        int status = 0;
        bool ended = false;
        while (seen.empty() && !ended) {
            seen = NewFileOpenIn(child, folder, archive);
            ended = seen.empty() && waitpid(child, &status, WNOHANG) == child;
        }
        if (ended) continue;  // it was quicker than the test
        kill(child, interruption.signal_number);
        if (waitpid(child, &status, 0) != child) return "lost the child";
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) continue;  // done before the signal came

        std::string said;
        if (!WIFSIGNALED(status) || WTERMSIG(status) != interruption.signal_number)
            said += "not ended by the signal (status " + std::to_string(status) + "); ";
        const bool anonymous = seen.find("(deleted)") != std::string::npos;
        if (anonymous != (interruption.new_file == NewFile::Anonymous)) said += "new file " + seen + "; ";
        const std::vector<std::string> names = Names(folder);
        if (names != std::vector<std::string>{"gta3.img"}) {
            said += "folder holds";
            for (const std::string& name : names) said += " " + name;
            said += "; ";
        }
        said += DifferenceFromWritten(archive, entries);
        return said.empty() ? "old archive only" : said;
    }
    return "the put always ended before it could be interrupted";
}

class Interrupt : public ::testing::TestWithParam<Interruption> {
protected:
    TempFolder scratch_{"interrupt"};
    TempFolder elsewhere_{"interrupt-input"};
};

TEST_P(Interrupt, LeavesOnlyTheOldArchive) {
    const Interruption& row = GetParam();
    const std::string folder = scratch_.path().string();
    if (row.new_file == NewFile::Anonymous && !OffersAnonymousFiles(folder))
        GTEST_SKIP() << "the file system here has no anonymous files";
    EXPECT_EQ(InterruptPut(folder, elsewhere_.path().string(), 4, row), "old archive only");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(ImgPut, Interrupt, ::testing::Values(
    Interruption{SIGINT,  NewFile::Anonymous},
    Interruption{SIGTERM, NewFile::Anonymous},
    Interruption{SIGHUP,  NewFile::Anonymous},
    Interruption{SIGKILL, NewFile::Anonymous},
    // Where the system refuses anonymous files the new one has a name, which
    // the companion removes before it ends; kill -9 gives it no chance.
    Interruption{SIGINT,  NewFile::Named},
    Interruption{SIGTERM, NewFile::Named},
    Interruption{SIGHUP,  NewFile::Named}),
    [](const ::testing::TestParamInfo<Interruption>& info) { return RowName(info.param); });
// clang-format on

TEST(InterruptOnTmpfs, KillNineLeavesOnlyTheOldArchive) {
    TempFolder scratch("interrupt-tmpfs");
    TempFolder elsewhere("interrupt-input");
    const std::string folder = (scratch.path() / "small").string();
    const auto outcome = RunInChild([] {}, [&]() -> std::string {
        if (!MountSmallFileSystem(folder, "160m")) return "no mount";
        if (!OffersAnonymousFiles(folder)) return "no anonymous files";
        return InterruptPut(folder, elsewhere.path().string(), 2, {SIGKILL, NewFile::Anonymous});
    });
    ASSERT_TRUE(outcome.exited);
    if (outcome.said == "no mount") GTEST_SKIP() << "cannot mount a tmpfs here";
    if (outcome.said == "no anonymous files") GTEST_SKIP() << "this tmpfs has no anonymous files";
    EXPECT_EQ(outcome.said, "old archive only");
}

// A put started with a signal ignored (nohup, a job that outlives its
// terminal) keeps ignoring it: the signal sent while the new archive is
// written changes nothing, and the put ends as it would have.
TEST(InterruptIgnored, ASignalIgnoredFromTheStartStaysIgnored) {
    TempFolder scratch("interrupt-nohup");
    TempFolder elsewhere("interrupt-input");
    const std::string folder = scratch.path().string();
    const std::string archive = folder + "/gta3.img";
    const std::string input = elsewhere.path().string() + "/lae2_stream0.ipl";
    const std::string out = elsewhere.path().string() + "/stdout.txt";
    WriteFile(input, "a small new entry");
    constexpr int kEntries = 4;
    for (int attempt = 0; attempt < 5; ++attempt) {
        WriteArchive(archive, kEntries);
        const pid_t child = StartProgram([] { signal(SIGHUP, SIG_IGN); },
                                         {VELMORA_CLI_PATH, "img", "put", archive, input}, out,
                                         elsewhere.path().string() + "/stderr.txt");
        ASSERT_GE(child, 0);
        bool caught = false;
        int status = 0;
        while (!caught) {
            if (!NewFileOpenIn(child, folder, archive).empty()) {
                caught = true;
                kill(child, SIGHUP);
            } else if (waitpid(child, &status, WNOHANG) == child) {
                break;  // done before the signal could go
            }
        }
        if (!caught) continue;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_EQ(testing::ReadFile(out), archive + "/lae2_stream0.ipl: added (17 bytes)\n");
        EXPECT_EQ(Names(folder), std::vector<std::string>{"gta3.img"});
        EXPECT_EQ(fs::file_size(archive), ArchiveSize(kEntries) + kSector);
        return;
    }
    GTEST_SKIP() << "the put always ended before the signal could go";
}

}  // namespace
}  // namespace velmora
