#pragma once

// Runs velmora-cli as a separate process, as a user would, in a test's
// folder: the arguments as given (UTF-8; on Windows through the wide command
// line, each quoted, as from cmd or PowerShell), standard output and standard
// error caught in files there and read back. For suites registered with
// NEEDS_CLI, which gives the program's path.
//
//   const CompanionResult r = RunCompanion(scratch.path(), {"to-text", "a.ipl", "-o", "-"});
//   EXPECT_EQ(r.status, 0) << r.err;
//
// On POSIX a test may also go through the shell, for a pipe into the program
// or a limit set before it (RunCompanionInShell, the Companion fixture).

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/utf8_path.h"
#include "support/temp_folder.h"

#ifndef VELMORA_CLI_PATH
#error "a suite that runs the companion is registered with velmora_add_test(... NEEDS_CLI)"
#endif

namespace velmora::testing {

struct CompanionResult {
    int status = -1;  // the exit code; -1 when it could not start or ended by a signal
    std::string out;
    std::string err;
};

namespace companion_detail {

// Reads and removes the files the run's output went to.
inline CompanionResult Collect(int status, const std::filesystem::path& out, const std::filesystem::path& err) {
    CompanionResult r{status, ReadFile(out), ReadFile(err)};
    std::error_code ec;
    std::filesystem::remove(out, ec);
    std::filesystem::remove(err, ec);
    return r;
}

#ifdef _WIN32
inline std::wstring Wide(const std::string& utf8) { return PathFromUtf8(utf8).wstring(); }

inline HANDLE InheritableFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileW(path.wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}
#endif

}  // namespace companion_detail

inline CompanionResult RunCompanion(const std::filesystem::path& folder, const std::vector<std::string>& args) {
    const std::filesystem::path out = folder / "stdout.bin";
    const std::filesystem::path err = folder / "stderr.txt";
#ifdef _WIN32
    using companion_detail::Wide;
    std::wstring command = L"\"" + Wide(VELMORA_CLI_PATH) + L"\"";
    for (const std::string& arg : args) command += L" \"" + Wide(arg) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    startup.hStdOutput = companion_detail::InheritableFile(out);
    startup.hStdError = companion_detail::InheritableFile(err);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        folder.wstring().c_str(), &startup, &process);
    const DWORD start_error = GetLastError();
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!started) {
        ADD_FAILURE() << "cannot start " << VELMORA_CLI_PATH << ": system error " << start_error;
        return companion_detail::Collect(-1, out, err);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = ~DWORD{0};
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    return companion_detail::Collect(static_cast<int>(code), out, err);
#else
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0 || !std::freopen(out.c_str(), "wb", stdout) ||
            !std::freopen(err.c_str(), "wb", stderr))
            _exit(127);
        std::vector<char*> argv = {const_cast<char*>(VELMORA_CLI_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    const bool ended = child > 0 && waitpid(child, &status, 0) == child;
    return companion_detail::Collect(ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, err);
#endif
}

#ifndef _WIN32
// `velmora-cli ARGS` through /bin/sh in `folder`, with `before` in front of
// it on the command line ("mkdir out &&", "cat a.ipl |", a ulimit).
inline CompanionResult RunCompanionInShell(const std::filesystem::path& folder, const std::string& args,
                                           const std::string& before = "") {
    const std::filesystem::path out = folder / "stdout.bin";
    const std::filesystem::path err = folder / "stderr.txt";
    const std::string command = "cd '" + folder.string() + "' && " + before + " '" VELMORA_CLI_PATH "' " + args +
                                " > stdout.bin 2> stderr.txt";
    const int raw = std::system(command.c_str());
    return companion_detail::Collect(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, err);
}

// A test with a scratch folder of its own, `dir_`, to run the companion in.
class Companion : public ::testing::Test {
protected:
    CompanionResult Run(const std::string& args, const std::string& before = "") {
        return RunCompanionInShell(dir_, args, before);
    }

    TempFolder scratch_{"cli"};
    std::filesystem::path dir_ = scratch_.path();
};
#endif

}  // namespace velmora::testing
