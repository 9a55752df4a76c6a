// Writes that fail part-way while the img commands replace an archive or
// write entries: a file-size limit and a full file system. Tests run as
// root, so each fault comes from something that stops root too. The limits
// are set by the shell that starts the companion; SIGXFSZ is ignored there,
// so a write past the limit fails instead of killing the process.

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "support/companion.h"
#include "support/child_process.h"
#include "support/img_builder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Companion;
using testing::ImgBuilder;
using testing::ReadFile;
using Result = testing::CompanionResult;
using testing::WriteFile;

// Files may grow to 64 blocks (32 KiB in dash's 512-byte blocks, 64 KiB in
// bash's): far below the 200 KiB that every output here needs.
constexpr const char* kFileSizeLimit = "trap '' XFSZ; ulimit -f 64 &&";

std::string Archive() {
    ImgBuilder img;
    img.Add("a.ipl", std::string(100 * 1024, 'a'));
    img.Add("b.ipl", std::string(100 * 1024, 'b'));
    return img.Bytes();
}

class ImgFaults : public Companion {
protected:
    std::size_t Entries(const fs::path& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
};

TEST_F(ImgFaults, AnArchiveThatCannotBeWrittenKeepsEveryByte) {
    WriteFile(dir_ / "gta3.img", Archive());
    WriteFile(dir_ / "new.ipl", "new");
    WriteFile(dir_ / "b.txt", "inst\r\nend\r\ncars\r\nend\r\n");
    fs::create_directory(dir_ / "grown");
    WriteFile(dir_ / "grown/a.ipl", std::string(101 * 1024, 'g'));
    const std::string archive = (dir_ / "gta3.img").string();
    const struct {
        const char* name;
        const char* args;
        std::string file;  // the one that could not be written
    } rows[] = {
        // The first entry grows into the second: the archive is rebuilt.
        {"put, rebuilt whole", "img put gta3.img grown/a.ipl", archive},
        // Added after the last entry, past the limit.
        {"put, added in place", "img put gta3.img new.ipl", archive},
        // b.ipl's 100 KiB are kept in the record before they are overwritten.
        {"to-binary, in place", "img to-binary gta3.img b.txt", archive + ".velmora-commit"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args, kFileSizeLimit);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "gta3.img: Cannot write \"" + row.file + "\": File too large.\n");
        EXPECT_EQ(ReadFile(dir_ / "gta3.img"), Archive());
        EXPECT_EQ(Entries(dir_), 4u) << "no partial new archive or record is left";
    }
}

TEST_F(ImgFaults, AnEntryThatCannotBeWrittenIsReportedAndTheOthersGoOn) {
    ImgBuilder img;
    img.Add("big.ipl", std::string(100 * 1024, 'a'));
    img.Add("small.ipl", std::string(2048, 's'));
    WriteFile(dir_ / "gta3.img", img.Bytes());
    fs::create_directory(dir_ / "out");
    WriteFile(dir_ / "out/big.ipl", "earlier output");

    const Result r = Run("img extract gta3.img -d out", kFileSizeLimit);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gta3.img/big.ipl: Cannot write \"" + (dir_ / "out/big.ipl").string() + "\": File too large.\n");
    EXPECT_EQ(ReadFile(dir_ / "out/big.ipl"), "earlier output");
    EXPECT_EQ(ReadFile(dir_ / "out/small.ipl"), std::string(2048, 's'));
    EXPECT_EQ(Entries(dir_ / "out"), 2u);
}

TEST_F(ImgFaults, AFullFileSystemKeepsTheArchiveOrTakesOnlyTheEntry) {
    // The archive on a 256 KiB tmpfs of a mount namespace of the child's
    // own: the old archive fits, the old and the new together do not; one
    // small entry added where the archive lies does.
    WriteFile(dir_ / "new.ipl", "new");
    fs::create_directory(dir_ / "grown");
    WriteFile(dir_ / "grown/a.ipl", std::string(101 * 1024, 'g'));
    const std::string small = (dir_ / "small").string();
    const std::string archive = small + "/gta3.img";
    ImgBuilder added;
    added.Add("a.ipl", std::string(100 * 1024, 'a'));
    added.Add("b.ipl", std::string(100 * 1024, 'b'));
    added.Add("new.ipl", "new");
    const struct {
        const char* name;
        std::string input;
        std::string said;
    } rows[] = {
        {"rebuilt whole", (dir_ / "grown/a.ipl").string(),
         "status 1\n" + archive + ": Cannot write \"" + archive + "\": No space left on device.\nsame\ngta3.img\n"},
        {"added in place", (dir_ / "new.ipl").string(), "status 0\nadded\ngta3.img\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto outcome = testing::RunInChild([] {}, [&]() -> std::string {
            if (!testing::MountSmallFileSystem(small, "256k")) return "no mount";
            WriteFile(archive, Archive());
            const int status = testing::RunProgram([] {}, {VELMORA_CLI_PATH, "img", "put", archive, row.input},
                                                   (dir_ / "stdout.bin").string(), (dir_ / "stderr.txt").string());
            std::string listing;
            for (const auto& entry : fs::directory_iterator(small)) listing += entry.path().filename().string() + "\n";
            const std::string after = ReadFile(archive);
            return "status " + std::to_string(status) + "\n" + ReadFile(dir_ / "stderr.txt") +
                   (after == Archive() ? "same\n" : after == added.Bytes() ? "added\n" : "changed\n") + listing;
        });
        ASSERT_TRUE(outcome.exited);
        // Where no file system may be mounted (a chroot refuses a private
        // mount tree; a user without the privilege): nothing to test here.
        if (outcome.said == "no mount") GTEST_SKIP() << "cannot mount a small file system here";
        EXPECT_EQ(outcome.said, row.said) << "the system's reason; the old archive whole, or the entry added; nothing left beside it";
    }
}

}  // namespace
}  // namespace velmora
