/*
 * Starts the command-line program, waits for it to end and returns its exit status with everything
 * it wrote. Output goes through two files in the test's scratch folder, which are read and then
 * deleted. The sample bytes and the sample listing at the end are the binary and text forms of the
 * same two records.
 */
#pragma once

// Runs velmora-cli.exe as a separate process, as from cmd or PowerShell:
// the arguments go through the wide command line, standard output and
// standard error into files. Windows only.

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ipl_file.h"
#include "io/file_io.h"
#include "io/windows/wide_text.h"
#include "scratch_folder.h"

namespace velmora::testing {

struct CompanionResult {
    DWORD status;
    std::string out;
    std::string err;
};

inline HANDLE InheritableFile(const std::string& path) {
    // TRUE makes the handle inheritable; without it the child process could not write to the file.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs the companion in `folder` with the arguments (UTF-8), each quoted.
inline CompanionResult RunCompanion(const ScratchFolder& folder, const std::vector<std::string>& args) {
    // The quotes keep spaces inside one argument. They are added without escaping, so an argument
    // must not contain a quote or end in a backslash.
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
    // CreateProcessW may write into the command line, hence the mutable data(). Handle inheritance
    // must be TRUE for the redirected output to work.
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        WideFromUtf8(folder.path()).c_str(), &startup, &process);
    // Read before the CloseHandle calls, which may overwrite it.
    const DWORD start_error = GetLastError();
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    // The status stays 0xFFFFFFFF when the program does not start.
    CompanionResult result{~DWORD{0}, "", ""};
    if (!started) {
        ADD_FAILURE() << "cannot start " << VELMORA_CLI_PATH << ": "
                      << SystemErrorText(static_cast<int>(start_error));
        return result;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &result.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    result.out = FileBytesOf(out_path);
    result.err = FileBytesOf(err_path);
    // Removed so that a test listing the folder finds only the program's own files.
    DeleteFileW(WideFromUtf8(out_path).c_str());
    DeleteFileW(WideFromUtf8(err_path).c_str());
    return result;
}

inline std::string SampleIplBytes() {
    const std::vector<std::uint8_t> bytes = WellFormed({SampleInst()}, {SampleCar()}).Bytes();
    return {bytes.begin(), bytes.end()};
}

inline const std::string kSampleListing = std::string("inst\r\n") + kSampleInstLine +
                                          "\r\nend\r\ncars\r\n" + kSampleCarLine + "\r\nend\r\n";

}  // namespace velmora::testing
