// File faults met for real by the companion: paths that cannot be created,
// inputs that cannot be read, and outputs that cannot be written whole
// because of a file-size limit, a full disk or a read-only file system.
// Tests run as root, so permission bits would stop nothing: each fault here
// comes from something that stops root too.

#include <sys/mount.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/replacing_file.h"
#include "ipl/binary_format.h"
#include "support/child_process.h"
#include "support/ipl_file.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::MountSmallFileSystem;
using testing::ReadFile;
using testing::RunInChild;
using testing::RunProgram;
using testing::WriteFile;

// A binary file of `records` instances and as many cars, and its listing
// as the companion writes it; both are several KiB.
std::string BinaryInput(int records) {
    const auto count = static_cast<std::size_t>(records);
    return testing::WellFormed(std::vector<TInstRecord>(count, {0x3FC00000u, 0, 0, 0, 0, 0, 0x3F800000u, 1, 0, 0xFFFFFFFFu}),
                               std::vector<TCarRecord>(count, {0, 0, 0, 0x3F000000u, 400, 1, 1, 0, 0, 0, 0, 0}))
        .ByteString();
}

std::string TextInput(int records) {
    std::string text = "inst\r\n";
    for (int i = 0; i < records; ++i)
        text += "1, dummy, 0, 1.50000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\n";
    text += "end\r\ncars\r\n";
    for (int i = 0; i < records; ++i) text += "0.00000, 0.00000, 0.00000, -50.00, 400, 1, 1, 0, 0, 0, 0, 0\r\n";
    return text + "end\r\n";
}

constexpr const char* kOldBytes = "old bytes of an earlier output";

struct Result {
    int status;
    std::string out;
    std::string err;
};

class FileFaults : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(Path("a.ipl"), BinaryInput(60));
        WriteFile(Path("a.txt"), TextInput(60));
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The companion, run in the scratch folder, with `limits` set first.
    Result Run(const std::vector<std::string>& args, const std::function<void()>& limits = [] {},
               const std::string& out = "") {
        std::vector<std::string> argv = {VELMORA_CLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        const std::string out_path = out.empty() ? Path("stdout.bin") : out;
        const std::string folder = dir_.string();
        const int status = RunProgram(
            [&] {
                if (chdir(folder.c_str()) != 0) throw Error("chdir failed");
                limits();
            },
            argv, out_path, Path("stderr.txt"));
        Result r{status, out.empty() ? ReadFile(out_path) : "", ReadFile(Path("stderr.txt"))};
        fs::remove(Path("stdout.bin"));
        fs::remove(Path("stderr.txt"));
        return r;
    }

    // Entries of a folder, to see that no temporary file was left behind.
    static std::size_t Entries(const fs::path& folder) {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }

    testing::TempFolder scratch_{"faults"};
    fs::path dir_ = scratch_.path();
};

TEST_F(FileFaults, OutputsThatCannotBeCreatedAreNamedForBothCommands) {
    fs::create_directory(dir_ / "folder");
    fs::create_directories(dir_ / "clash/a.ipl");  // -d would put a.ipl where a folder is
    WriteFile(Path("plain"), "a file, not a folder");
    const struct {
        std::vector<std::string> args;
        std::string target;
        std::string reason;
    } rows[] = {
        {{"to-binary", "a.txt", "-o", "nowhere/b.ipl"}, "nowhere/b.ipl", "No such file or directory"},
        {{"to-binary", "a.txt", "-o", "folder"}, "folder", "Is a directory"},
        {{"to-binary", "a.txt", "-d", "nowhere"}, "nowhere/a.txt", "No such file or directory"},
        {{"to-text", "a.ipl", "-o", "plain/b.txt"}, "plain/b.txt", "Not a directory"},
        {{"to-binary", "a.txt", "-o", "plain/b.ipl"}, "plain/b.ipl", "Not a directory"},
        {{"to-text", "a.ipl", "-d", "clash"}, "clash/a.ipl", "Is a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[2] + " " + row.args[3]);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, row.args[1] + ": Cannot create file \"" + Path(row.target) + "\". " + row.reason + ".\n")
            << "the input is named as given, the output by its full path";
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    EXPECT_TRUE(fs::is_empty(dir_ / "clash/a.ipl"));
    EXPECT_EQ(ReadFile(Path("plain")), "a file, not a folder");
}

TEST_F(FileFaults, InputsThatCannotBeReadAreNamed) {
    fs::create_directory(dir_ / "in.ipl");
    const struct {
        std::string input;
        std::string message;
    } rows[] = {
        {"in.ipl", "Cannot open file \"" + Path("in.ipl") + "\". Is a directory."},
        {"nowhere/a.ipl", "Cannot open file \"" + Path("nowhere/a.ipl") + "\". No such file or directory."},
        // Opens, then fails on the first read: the reader's own unmapped page 0.
        {"/proc/self/mem", "Stream read error."},
    };
    for (const char* command : {"to-text", "to-binary"}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(command) + " " + row.input);
            WriteFile(Path("out"), kOldBytes);
            const Result r = Run({command, row.input, "-o", "out"});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, row.input + ": " + row.message + "\n");
            EXPECT_EQ(ReadFile(Path("out")), kOldBytes);
        }
    }
}

TEST_F(FileFaults, AnOutputThatCannotBeWrittenWholeKeepsTheOldFile) {
    // Both outputs are larger than 4 KiB; the companion may write no more.
    ASSERT_GT(ReadFile(Path("a.ipl")).size(), 4096u);
    ASSERT_GT(ReadFile(Path("a.txt")).size(), 4096u);
    fs::create_directory(dir_ / "out");
    const struct {
        std::vector<std::string> args;
        std::string output;
    } rows[] = {
        {{"to-text", "a.ipl", "-o", "out/a.txt"}, "out/a.txt"},
        {{"to-binary", "a.txt", "-o", "out/a.ipl"}, "out/a.ipl"},
        {{"to-text", "a.ipl", "-d", "out"}, "out/a.ipl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0] + " " + row.args[3]);
        WriteFile(Path(row.output), kOldBytes);
        const Result r = Run(row.args, testing::FileSizeLimit(4096));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, row.args[1] + ": Cannot write \"" + Path(row.output) + "\": File too large.\n");
        EXPECT_EQ(ReadFile(Path(row.output)), kOldBytes);
        EXPECT_EQ(Entries(dir_ / "out"), 1u) << "the partial new file is removed";
        fs::remove(Path(row.output));
    }

    // Standard output on a device that is always full.
    const Result r = Run({"to-text", "a.ipl"}, [] {}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.ipl: Stream write error.\n");
}

TEST_F(FileFaults, AFullDiskOrAReadOnlyFileSystemKeepsTheOldFile) {
    const std::string small = Path("small");
    const std::string output = small + "/a.txt";
    const std::string listing_size = std::to_string(ReadFile(Path("a.ipl")).size());

    // Each runs in a child that owns the mount; it reports what it saw.
    const auto outcome = RunInChild([] {}, [&]() -> std::string {
        if (!MountSmallFileSystem(small, "64k")) return "no mount";
        std::string seen;
        auto run = [&](const char* label) {
            const int status = RunProgram([] {}, {VELMORA_CLI_PATH, "to-text", Path("a.ipl"), "-o", output},
                                          Path("stdout.bin"), Path("stderr.txt"));
            seen += std::string(label) + ": status " + std::to_string(status) + ", " + ReadFile(Path("stderr.txt")) +
                    "old file: " + ReadFile(output) + ", entries: " + std::to_string(Entries(small)) + "\n";
        };
        WriteFile(output, kOldBytes);
        // Leave less room than the new listing needs.
        WriteFile(small + "/filler", std::string(60 * 1024, 'f'));
        run("full");
        fs::remove(small + "/filler");
        if (mount(nullptr, small.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0) return "no remount";
        run("read-only");
        return seen;
    });
    ASSERT_TRUE(outcome.exited);
    if (outcome.said == "no mount") GTEST_SKIP() << "cannot mount a small file system here";
    const std::string input = Path("a.ipl");
    EXPECT_EQ(outcome.said, "full: status 1, " + input + ": Cannot write \"" + output +
                                "\": No space left on device.\nold file: " + kOldBytes +
                                ", entries: 2\n"
                                "read-only: status 1, " + input + ": Cannot create file \"" + output +
                                "\". Read-only file system.\nold file: " + kOldBytes + ", entries: 1\n");
}

// Permission bits stop no root, so the refusal of a read-only file in a
// folder that may be written is seen by a child that drops to the user
// "nobody" (65534). The rename alone would replace the file all the same:
// the refusal must come first, and the old bytes stay.
TEST_F(FileFaults, AReadOnlyFileIsRefusedToAUserWhoMayNotWriteIt) {
    const fs::path folder = dir_ / "shared";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::all);
    const std::string output = (folder / "a.txt").string();
    WriteFile(output, kOldBytes);
    fs::permissions(output, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named ? "without anonymous files" : "with anonymous files");
        const auto outcome = RunInChild(
            [named] {
                if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) throw Error("no unprivileged user");
                if (named) testing::RefuseAnonymousFiles()();
            },
            [&]() -> std::string {
                ReplacingFile out(output);
                out.Write("new bytes");
                out.Commit();
                return "replaced";
            });
        ASSERT_TRUE(outcome.exited);
        if (outcome.said == "Error: no unprivileged user") GTEST_SKIP() << "cannot become an unprivileged user here";
        EXPECT_EQ(outcome.said, "Error: Cannot create file \"" + output + "\". Permission denied");
        EXPECT_EQ(ReadFile(output), kOldBytes);
        EXPECT_EQ(Entries(folder), 1u);
    }
}

// The full-disk tests skip where no file system can be mounted. In a
// chroot, as package builders run tests, a private mount tree is refused
// ("cannot change root filesystem propagation"): the helper must say so by
// its answer, not fail the test.
TEST(SmallFileSystem, IsRefusedInAChrootInsteadOfFailing) {
    if (geteuid() != 0) GTEST_SKIP() << "only root may chroot";
    testing::TempFolder root("chroot");
    const std::string at = root.path().string();
    const auto outcome = RunInChild([] {}, [&]() -> std::string {
        if (chroot(at.c_str()) != 0 || chdir("/") != 0) return "no chroot";
        return MountSmallFileSystem("/small", "64k") ? "mounted" : "no mount";
    });
    ASSERT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.said, "no mount");
}

}  // namespace
}  // namespace velmora
