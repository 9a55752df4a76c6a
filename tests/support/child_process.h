#pragma once

// Runs work in a forked child under limits that the test itself must not
// live under (address space, file size, a private mount, calls the system
// refuses), and brings back what the work said through a pipe.

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "ipl/error.h"
#include "support/file_faults.h"
#include "support/sanitizers.h"
#include "support/temp_folder.h"

namespace velmora::testing {

struct ChildOutcome {
    bool exited = false;   // false: killed by a signal (a crash, the hang guard)
    int code = -1;         // exit code, or the signal's number
    std::string said;      // what the work returned, or its failure
};

// A hang guard, far above any normal run: the child is killed by SIGALRM.
inline constexpr unsigned kHangGuardSeconds = 120;

// `limits` runs first in the child (set rlimits, mount, ...); then `work`,
// whose text, or "Error: MESSAGE" / "bad_alloc" when it throws, comes back.
inline ChildOutcome RunInChild(const std::function<void()>& limits,
                               const std::function<std::string()>& work) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        alarm(kHangGuardSeconds);
        std::string said;
        try {
            limits();
            said = work();
        } catch (const Error& e) {
            said = std::string("Error: ") + e.what();
        } catch (const std::bad_alloc&) {
            said = "bad_alloc";
        } catch (const std::exception& e) {
            said = std::string("exception: ") + e.what();
        }
        const char* at = said.data();
        std::size_t left = said.size();
        while (left > 0) {
            const ssize_t n = write(pipe_ends[1], at, left);
            if (n <= 0) break;
            at += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    ChildOutcome outcome;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipe_ends[0], buffer, sizeof buffer)) > 0) outcome.said.append(buffer, static_cast<std::size_t>(n));
    close(pipe_ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return outcome;
    outcome.exited = WIFEXITED(status);
    outcome.code = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    return outcome;
}

// The address space this process uses now, in bytes.
inline std::size_t AddressSpaceInUse() {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Caps the child's address space at what it uses now plus `headroom`, so
// whatever the work allocates must fit in `headroom`.
inline std::function<void()> AddressSpaceHeadroom(std::size_t headroom) {
    return [headroom] {
        const rlim_t cap = AddressSpaceInUse() + headroom;
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) throw Error("setrlimit failed");
    };
}

// Files may not grow beyond `bytes`; a write past it fails with EFBIG
// instead of killing the process.
inline std::function<void()> FileSizeLimit(std::size_t bytes) {
    return [bytes] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) throw Error("setrlimit failed");
    };
}

// Starts a program in a child with `limits` applied first (an ignored SIGXFSZ
// stays ignored across exec); its standard output and error go to the
// given files. SIGINT, SIGTERM and SIGHUP have their default action, as
// for a program a shell starts in the foreground. The child's id, -1 when
// it cannot be started.
inline pid_t StartProgram(const std::function<void()>& limits, const std::vector<std::string>& argv,
                          const std::string& out_path, const std::string& err_path) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        alarm(kHangGuardSeconds);
        for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) signal(signal_number, SIG_DFL);
        try {
            limits();
        } catch (...) {
            _exit(126);
        }
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    return child;
}

// The exit code of a started program, or 128 + the signal that ended it.
inline int WaitForProgram(pid_t child) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// StartProgram, then WaitForProgram.
inline int RunProgram(const std::function<void()>& limits, const std::vector<std::string>& argv,
                      const std::string& out_path, const std::string& err_path) {
    return WaitForProgram(StartProgram(limits, argv, out_path, err_path));
}

// The process may open no anonymous file (O_TMPFILE): the system answers
// EOPNOTSUPP, as file systems without them do. For a child (StartProgram's
// limits); it holds across exec. x86-64 only; elsewhere nothing is refused.
inline std::function<void()> RefuseAnonymousFiles() {
    return [] {
#if defined(__x86_64__)
        constexpr std::uint32_t kAnonymousFlag = 020000000;  // __O_TMPFILE, without O_DIRECTORY
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 3),
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),  // the flags' low word
            BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kAnonymousFlag, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program, 0, 0) != 0)
            throw Error("seccomp failed");
#endif
    };
}

}  // namespace velmora::testing
