// velmora-cli.exe run as a process: standard output in binary mode, the
// system's reason in its messages, and outputs that another program holds
// open. The folder's name is plain ASCII here; windows_companion_names_test
// has the names that are not.

#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/file_io.h"
#include "io/windows/wide_text.h"
#include "support/companion.h"
#include "support/ipl_file.h"
#include "windows_files.h"

namespace velmora {
namespace {

using testing::FileBytesOf;
using testing::FileExists;
using testing::HeldOpen;
using testing::kSampleListing;
using testing::PutFile;
using testing::RunCompanion;
using testing::SampleIplBytes;
using testing::TempFolder;

class WindowsCompanion : public ::testing::Test {
protected:
    void SetUp() override { PutFile(folder_.Utf8("a_stream0.ipl"), SampleIplBytes()); }
    const TempFolder folder_{"windows"};
};

TEST_F(WindowsCompanion, StandardOutputGetsEachLineEndOnce) {
    const auto r = RunCompanion(folder_.path(), {"to-text", "a_stream0.ipl", "-o", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSampleListing);
}

TEST_F(WindowsCompanion, NamesAFileItCannotOpenWithTheSystemsReason) {
    const auto r = RunCompanion(folder_.path(), {"to-text", "missing.ipl"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // Standard error stays in text mode: its lines end in CR LF.
    EXPECT_EQ(r.err, "missing.ipl: Cannot open file \"" + folder_.Utf8("missing.ipl") + "\". " +
                         SystemErrorText(ERROR_FILE_NOT_FOUND) + ".\r\n");
}

TEST_F(WindowsCompanion, AnOutputHeldOpenByAnotherProgramKeepsItsBytes) {
    PutFile(folder_.Utf8("held.txt"), "old bytes");
    const HeldOpen editor(folder_.Utf8("held.txt"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.ok());
    const auto r = RunCompanion(folder_.path(), {"to-text", "a_stream0.ipl", "-o", "held.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a_stream0.ipl: Cannot create file \"" + folder_.Utf8("held.txt") + "\". " +
                         SystemErrorText(ERROR_SHARING_VIOLATION) + ".\r\n");
    EXPECT_EQ(FileBytesOf(folder_.Utf8("held.txt")), "old bytes");
}

// A name that begins with "/" is a path on Windows too (from the current
// drive's root), never one of CLI11's Windows-style options, for every
// command. Wine may resolve such a name on another drive than the folder's,
// so a failure to open it is fine; a usage error is not.
TEST_F(WindowsCompanion, ANameFromTheDrivesRootIsAPath) {
    // "C:\\dir\\a_stream0.ipl" -> "/dir/a_stream0.ipl"
    std::string rooted = folder_.Utf8("a_stream0.ipl").substr(2);
    for (char& c : rooted)
        if (c == '\\') c = '/';
    ASSERT_EQ(rooted.front(), '/');
    const std::vector<std::vector<std::string>> rows = {
        {"to-text", rooted, "-o", "-"},
        {"to-binary", rooted, "-o", "out.ipl"},
        {"check", rooted},
        {"img", "list", rooted},
    };
    for (const auto& args : rows) {
        SCOPED_TRACE(args[0]);
        const auto r = RunCompanion(folder_.path(), args);
        EXPECT_NE(r.status, 2) << r.err;
        if (r.status == 0) continue;
        EXPECT_EQ(r.err.rfind(rooted + ": ", 0), 0u) << r.err;
    }
    const auto r = RunCompanion(folder_.path(), {"to-text", rooted, "-o", "-"});
    if (r.status == 0) {
        EXPECT_EQ(r.out, kSampleListing);
    }
}

// Names that differ only in case are one file here: an output that is the
// input itself, or two inputs whose outputs would share one file, are
// refused before anything is written.
TEST_F(WindowsCompanion, NamesDifferingInCaseAreOneFile) {
    CreateDirectoryW(WideFromUtf8(folder_.Utf8("x1")).c_str(), nullptr);
    CreateDirectoryW(WideFromUtf8(folder_.Utf8("x2")).c_str(), nullptr);
    PutFile(folder_.Utf8("x1\\s_stream0.ipl"), SampleIplBytes());
    PutFile(folder_.Utf8("x2\\S_STREAM0.ipl"), SampleIplBytes());
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    } rows[] = {
        {"-o the input in other case", {"to-text", "x1\\s_stream0.ipl", "-o", "x1\\S_STREAM0.IPL"},
         "the output would replace the input itself"},
        {"through ..", {"to-text", "x1\\s_stream0.ipl", "-o", "x2\\..\\X1\\s_stream0.ipl"},
         "the output would replace the input itself"},
        {"two inputs into one -d", {"to-text", "x1\\s_stream0.ipl", "x2\\S_STREAM0.ipl", "-d", "out"},
         "two inputs are named S_STREAM0.ipl; their outputs would share one file"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = RunCompanion(folder_.path(), row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\r')), "velmora-cli: " + row.message);
        EXPECT_EQ(FileBytesOf(folder_.Utf8("x1\\s_stream0.ipl")), SampleIplBytes());
        EXPECT_FALSE(FileExists(folder_.Utf8("out")));
    }
}

}  // namespace
}  // namespace velmora
