// velmora-cli.exe run as a process on files and folders whose names are not
// ASCII, in a folder whose own name is not ASCII either.

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "convert/listing_to_binary.h"
#include "io/file_io.h"
#include "io/windows/wide_text.h"
#include "ipl/text_rules.h"
#include "support/companion.h"
#include "support/ipl_file.h"
#include "windows_files.h"

namespace velmora {
namespace {

using testing::FileBytesOf;
using testing::kSampleListing;
using testing::PutFile;
using testing::RunCompanion;
using testing::SampleIplBytes;
using testing::kNotAsciiNameEnd;
using testing::TempFolder;

// Runs the command-line program on paths with Chinese and German characters and checks its exit
// status, its error text and the bytes it writes. SetUp puts one binary sample into the kMap
// subfolder before each test. The first test converts that sample to text, then converts the text
// it has just written back to binary, so its second half needs the first to succeed. The second
// test asks for a file that is not there.
const std::string kMap = "\xE5\x9C\xB0\xE5\x9B\xBE";     // 地图
// The literal is split because a hex escape takes in each hex digit after it: "\x9Fe" would be one
// escape.
const std::string kStreet = "Stra\xC3\x9F" "e_stream0";  // Straße_stream0
const std::string kBinary = kMap + "\\bin\xC3\xA4r";      // 地图\binär

class WindowsCompanionNames : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW(WideFromUtf8(folder_.Utf8(kMap)).c_str(), nullptr);
        PutFile(folder_.Utf8(kMap + "\\" + kStreet + ".ipl"), SampleIplBytes());
    }
    const TempFolder folder_{"windows", kNotAsciiNameEnd};
};

TEST_F(WindowsCompanionNames, ConvertsFilesInFoldersWhoseNamesAreNotAscii) {
    auto r = RunCompanion(folder_.path(), {"to-text", kMap + "\\" + kStreet + ".ipl", "-o", kMap + "\\" + kStreet + ".txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(FileBytesOf(folder_.Utf8(kMap + "\\" + kStreet + ".txt")), kSampleListing);

    CreateDirectoryW(WideFromUtf8(folder_.Utf8(kBinary)).c_str(), nullptr);
    r = RunCompanion(folder_.path(), {"to-binary", kMap + "\\" + kStreet + ".txt", "-d", kBinary});
    EXPECT_EQ(r.status, 0) << r.err;
    // With -d the output keeps the input's file name, so these binary bytes are in a file ending
    // in .txt.
    EXPECT_EQ(FileBytesOf(folder_.Utf8(kBinary + "\\" + kStreet + ".txt")),
              ListingToBinary(SplitLines(kSampleListing)));
}

TEST_F(WindowsCompanionNames, NamesAFileItCannotOpenInUtf8) {
    const std::string missing = kMap + "\\fehlt-\xC3\xBC.ipl";
    const auto r = RunCompanion(folder_.path(), {"to-text", missing});
    EXPECT_EQ(r.status, 1);
    // The name comes twice: as given on the command line, then as a full path.
    EXPECT_EQ(r.err, missing + ": Cannot open file \"" + folder_.Utf8(missing) + "\". " +
                         SystemErrorText(ERROR_FILE_NOT_FOUND) + ".\r\n");
}

}  // namespace
}  // namespace velmora
