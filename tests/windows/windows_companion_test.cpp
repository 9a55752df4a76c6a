// velmora-cli.exe run as a process: standard output in binary mode, the
// system's reason in its messages, and outputs that another program holds
// open. The folder's name is plain ASCII here; windows_companion_names_test
// has the names that are not.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "io/file_io.h"
#include "run_companion.h"
#include "scratch_folder.h"

namespace velmora {
namespace {

using testing::FileBytesOf;
using testing::HeldOpen;
using testing::kSampleListing;
using testing::PutFile;
using testing::RunCompanion;
using testing::SampleIplBytes;
using testing::ScratchFolder;

class WindowsCompanion : public ::testing::Test {
protected:
    void SetUp() override { PutFile(folder_ / "a_stream0.ipl", SampleIplBytes()); }
    const ScratchFolder folder_{""};
};

TEST_F(WindowsCompanion, StandardOutputGetsEachLineEndOnce) {
    const auto r = RunCompanion(folder_, {"to-text", "a_stream0.ipl", "-o", "-"});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, kSampleListing);
}

TEST_F(WindowsCompanion, NamesAFileItCannotOpenWithTheSystemsReason) {
    const auto r = RunCompanion(folder_, {"to-text", "missing.ipl"});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.out, "");
    // Standard error stays in text mode: its lines end in CR LF.
    EXPECT_EQ(r.err, "missing.ipl: Cannot open file \"" + (folder_ / "missing.ipl") + "\". " +
                         SystemErrorText(ERROR_FILE_NOT_FOUND) + ".\r\n");
}

TEST_F(WindowsCompanion, AnOutputHeldOpenByAnotherProgramKeepsItsBytes) {
    PutFile(folder_ / "held.txt", "old bytes");
    const HeldOpen editor(folder_ / "held.txt", FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.ok());
    const auto r = RunCompanion(folder_, {"to-text", "a_stream0.ipl", "-o", "held.txt"});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, "a_stream0.ipl: Cannot create file \"" + (folder_ / "held.txt") + "\". " +
                         SystemErrorText(ERROR_SHARING_VIOLATION) + ".\r\n");
    EXPECT_EQ(FileBytesOf(folder_ / "held.txt"), "old bytes");
}

}  // namespace
}  // namespace velmora
