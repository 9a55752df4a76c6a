// velmora-cli.exe run as a separate process, as from cmd or PowerShell: its
// arguments arrive through the wide command line, its messages and output
// go to files.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/listing_to_binary.h"
#include "core/ipl_fixture.h"
#include "io/file_io.h"
#include "io/windows_text.h"
#include "ipl/text_rules.h"
#include "scratch_folder.h"

namespace velmora {
namespace {

using testing::FileBytesOf;
using testing::HeldOpen;
using testing::PutFile;
using testing::SampleCar;
using testing::SampleInst;
using testing::ScratchFolder;
using testing::WellFormed;

struct Result {
    DWORD status;
    std::string out;
    std::string err;
};

HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the companion in `folder` with the arguments (UTF-8) quoted as cmd
// would pass them.
Result RunCompanion(const ScratchFolder& folder, const std::vector<std::string>& args) {
    std::wstring command = L"\"" + WideFromUtf8(VELMORA_CLI_PATH) + L"\"";
    for (const std::string& arg : args) command += L" \"" + WideFromUtf8(arg) + L"\"";

    const std::string out_path = folder / "stdout.bin";
    const std::string err_path = folder / "stderr.txt";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = InheritableFile(out_path);
    startup.hStdError = InheritableFile(err_path);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        WideFromUtf8(folder.path()).c_str(), &startup, &process);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    Result result{~DWORD{0}, "", ""};
    if (!started) {
        ADD_FAILURE() << "cannot start " << VELMORA_CLI_PATH << ": " << SystemErrorText(static_cast<int>(GetLastError()));
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.out = FileBytesOf(out_path);
    result.err = FileBytesOf(err_path);
    DeleteFileW(WideFromUtf8(out_path).c_str());
    DeleteFileW(WideFromUtf8(err_path).c_str());
    return result;
}

std::string SampleIplBytes() {
    const std::vector<std::uint8_t> bytes = WellFormed({SampleInst()}, {SampleCar()}).Bytes();
    return {bytes.begin(), bytes.end()};
}

const std::string kSampleListing = std::string("inst\r\n") + testing::kSampleInstLine +
                                   "\r\nend\r\ncars\r\n" + testing::kSampleCarLine + "\r\nend\r\n";

const std::string kMap = "\xE5\x9C\xB0\xE5\x9B\xBE";          // 地图
const std::string kStreet = "Stra\xC3\x9F" "e_stream0";       // Straße_stream0

class WindowsCompanion : public ::testing::Test {
protected:
    void SetUp() override {
        CreateDirectoryW(WideFromUtf8(folder_ / kMap).c_str(), nullptr);
        PutFile(folder_ / (kMap + "\\" + kStreet + ".ipl"), SampleIplBytes());
    }
    ScratchFolder folder_;
};

TEST_F(WindowsCompanion, ConvertsFilesAndFoldersWhoseNamesAreNotAscii) {
    const std::string input = kMap + "\\" + kStreet + ".ipl";
    Result r = RunCompanion(folder_, {"to-text", input, "-o", kMap + "\\" + kStreet + ".txt"});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(FileBytesOf(folder_ / (kMap + "\\" + kStreet + ".txt")), kSampleListing);

    CreateDirectoryW(WideFromUtf8(folder_ / (kMap + "\\bin\xC3\xA4r")).c_str(), nullptr);
    r = RunCompanion(folder_, {"to-binary", kMap + "\\" + kStreet + ".txt", "-d", kMap + "\\bin\xC3\xA4r"});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(FileBytesOf(folder_ / (kMap + "\\bin\xC3\xA4r\\" + kStreet + ".txt")),
              ListingToBinary(SplitLines(kSampleListing)));
}

TEST_F(WindowsCompanion, NamesAFileItCannotOpenInUtf8WithTheSystemsReason) {
    const std::string missing = kMap + "\\fehlt-\xC3\xBC.ipl";
    const Result r = RunCompanion(folder_, {"to-text", missing});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.out, "");
    // Standard error stays in text mode: its lines end in CR LF.
    EXPECT_EQ(r.err, missing + ": Cannot open file \"" + (folder_ / missing) + "\". " +
                         SystemErrorText(ERROR_FILE_NOT_FOUND) + ".\r\n");
}

TEST_F(WindowsCompanion, StandardOutputGetsEachLineEndOnce) {
    const Result r = RunCompanion(folder_, {"to-text", kMap + "\\" + kStreet + ".ipl", "-o", "-"});
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(r.out, kSampleListing);
}

TEST_F(WindowsCompanion, AnOutputHeldOpenByAnotherProgramKeepsItsBytes) {
    const std::string output = kMap + "\\held.txt";
    PutFile(folder_ / output, "old bytes");
    const HeldOpen editor(folder_ / output, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(editor.ok());
    const Result r = RunCompanion(folder_, {"to-text", kMap + "\\" + kStreet + ".ipl", "-o", output});
    EXPECT_EQ(r.status, 1u);
    EXPECT_EQ(r.err, kMap + "\\" + kStreet + ".ipl: Cannot create file \"" + (folder_ / output) +
                         "\". " + SystemErrorText(ERROR_SHARING_VIOLATION) + ".\r\n");
    EXPECT_EQ(FileBytesOf(folder_ / output), "old bytes");
}

}  // namespace
}  // namespace velmora
