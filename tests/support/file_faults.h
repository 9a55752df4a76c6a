#pragma once

// Faults of files that stop root too, whom permission bits would not stop:
// a limit on the size of the files a process writes, and a file system
// that is small (to fill up) or can be made read-only.
//   ScopedFileSizeLimit limit(4096);       // writes past 4 KiB fail with EFBIG
//   MountSmallFileSystem(dir + "/small", "64k")

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace velmora::testing {

// While it lives, files this process writes may not grow beyond `bytes`, and
// a write past that fails with EFBIG rather than killing the process.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, old_.rlim_max};
        ok_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t old_handler_{};
    bool ok_ = false;
};

// A tmpfs of `size` bytes (e.g. "64k"), mounted at `at` in a mount namespace
// of the calling process's own: nothing outside sees the mount, and it goes
// with the process (in a child, RunInChild, it goes with the child). False
// where mounting is not allowed.
inline bool MountSmallFileSystem(const std::string& at, const char* size) {
    std::error_code ec;
    std::filesystem::create_directories(at, ec);
    return unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount("tmpfs", at.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
}

}  // namespace velmora::testing
