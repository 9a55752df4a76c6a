#include "io/replacing_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <utility>

#include "io/file_errors.h"
#include "io/posix/replacing_file_calls.h"
#include "ipl/error.h"

namespace velmora {

namespace {

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A name beside `path` that no file has yet, for the anonymous file's link:
// "PATH.velmora-XXXXXXXX.tmp".
std::string SiblingName(const std::string& path, std::random_device& random) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".velmora-%08x.tmp", random());
    return path + suffix;
}

// A new file beside `path` that no other file had, created for writing by
// mkostemps: "PATH.velmora-XXXXXX.tmp".
int CreateSibling(const std::string& path, std::string& sibling, io_detail::TemporaryName& kept) {
    std::string name = path + ".velmora-XXXXXX.tmp";
    // Held off until the new name is kept, so that an interruption cannot
    // come between the file's making and its removal on interruption.
    sigset_t interruptions;
    sigset_t before;
    sigemptyset(&interruptions);
    sigaddset(&interruptions, SIGINT);
    sigaddset(&interruptions, SIGTERM);
    sigaddset(&interruptions, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &interruptions, &before);
    const int handle = ::mkostemps(name.data(), 4, O_CLOEXEC);
    const int error = errno;
    if (handle >= 0) kept.Keep(name);
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    errno = error;
    if (handle >= 0) sibling = std::move(name);
    return handle;
}

// The process's file mode mask, left as it is: umask() reads it only by
// setting it, and a file another thread made meanwhile would get the mask
// set in between.
mode_t CurrentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("Umask:")) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::string ProcessFdPath(int handle) { return "/proc/self/fd/" + std::to_string(handle); }

// A file without a name in the folder of `path`, or -1 where the system or
// the file system has none (or it could not be linked later: no /proc).
int CreateAnonymous(const std::string& path) {
#ifdef O_TMPFILE
    const int handle = ::open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (handle < 0) return -1;
    if (::access(ProcessFdPath(handle).c_str(), F_OK) == 0) return handle;
    ::close(handle);
#else
    (void)path;
#endif
    return -1;
}

// Gives the anonymous file `handle` a new name beside `path`: through
// /proc, which any user may do, or AT_EMPTY_PATH, which needs a privilege.
int LinkAnonymous(int handle, const std::string& path, std::string& sibling,
                  io_detail::TemporaryName& kept) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        sibling = SiblingName(path, random);
        // Known before it exists, so an interruption right after removes it.
        kept.Keep(sibling);
        int linked = ::linkat(AT_FDCWD, ProcessFdPath(handle).c_str(), AT_FDCWD, sibling.c_str(),
                              AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
        if (linked != 0 && errno == ENOENT)
            linked = ::linkat(handle, "", AT_FDCWD, sibling.c_str(), AT_EMPTY_PATH);
#endif
        if (linked == 0) return 0;
        const int error = errno;
        kept.Forget();
        sibling.clear();
        if (error != EEXIST) return error;
    }
    return EEXIST;
}

// The calls a file is replaced with: the test's, or the system's own. Writes
// skip this and call the system directly, the one call made per block.
ReplacingFileCalls& CallsOf(ReplacingFileCalls* calls) {
    static ReplacingFileCalls system;
    return calls ? *calls : system;
}

bool WriteAll(ReplacingFileCalls* calls, int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const long n = calls ? calls->Write(handle, data, size) : ::write(handle, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = ENOSPC;  // a regular file takes nothing only when full
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path, ReplacingFileCalls& calls) : ReplacingFile(path) {
    calls_ = &calls;
}

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), target_(path) {
    // Write where a link points, so the link itself stays a link.
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto resolved = std::filesystem::weakly_canonical(path, ec);
        if (!ec) target_ = resolved.string();
    }
    if (IsDirectory(target_)) io_detail::ThrowCannot("create", path, EISDIR);

    struct stat old_info {};
    replacing_ = ::stat(target_.c_str(), &old_info) == 0;
    old_mode_ = old_info.st_mode & 07777;
    // A pipe, a terminal or a device (`-o /dev/stdout`, an archive read from
    // a pipe) cannot be replaced by a file; the rename would put one in the
    // place of the link or device itself.
    if (replacing_ && !S_ISREG(old_info.st_mode))
        throw Error("Cannot create file \"" + path + "\". " + kNotRegularFileReason);
    // The rename would replace a file we may not write to.
    if (replacing_ && ::access(target_.c_str(), W_OK) != 0)
        io_detail::ThrowCannot("create", path, errno);

    handle_ = CreateAnonymous(target_);
    anonymous_ = handle_ >= 0;
    if (anonymous_) return;
    // A named one then; its reason is the one to give when that fails too.
    handle_ = CreateSibling(target_, sibling_, sibling_kept_);
    if (handle_ < 0) io_detail::ThrowCannot("create", path, errno);
    // mkostemps makes it for its owner alone; a new output gets what any
    // new file gets here, as the anonymous one does (an old one's are kept).
    if (!replacing_) ::fchmod(handle_, 0666 & ~CurrentUmask());
}

ReplacingFile::~ReplacingFile() {
    if (handle_ >= 0) CallsOf(calls_).Close(handle_);
    if (!sibling_.empty()) ::unlink(sibling_.c_str());
}

void ReplacingFile::Write(std::string_view bytes) {
    if (!WriteAll(calls_, handle_, bytes.data(), bytes.size())) io_detail::ThrowCannotWrite(path_, errno);
    written_ += bytes.size();
}

std::uint64_t ReplacingFile::CopyBySystem(const InputFile& source, std::uint64_t offset, std::uint64_t count) {
#ifdef __linux__
    // In the kernel, without passing through our memory; on file systems
    // that share blocks (btrfs, XFS) without copying them at all.
    off_t from = static_cast<off_t>(offset);
    std::uint64_t left = count;
    while (left > 0) {
        const std::size_t chunk = left < (std::uint64_t{1} << 30) ? static_cast<std::size_t>(left)
                                                                   : std::size_t{1} << 30;
        const ssize_t n = ::copy_file_range(source.handle(), &from, handle_, nullptr, chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) {
            left -= static_cast<std::uint64_t>(n);
            written_ += static_cast<std::uint64_t>(n);
            continue;
        }
        if (n == 0) io_detail::ThrowReadError();  // the source ended early
        // Not supported between these files: the rest goes through memory.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF)
            break;
        io_detail::ThrowCannotWrite(path_, errno);
    }
    return count - left;
#else
    (void)source;
    (void)offset;
    (void)count;
    return 0;
#endif
}

void ReplacingFile::Commit() {
    // On disk before it takes the old file's place, so a crash after the
    // rename cannot leave an empty file under the old name.
    ReplacingFileCalls& calls = CallsOf(calls_);
    if (calls.Flush(handle_) != 0) io_detail::ThrowCannotWrite(path_, errno);
    if (replacing_) ::fchmod(handle_, old_mode_);
    if (anonymous_) {
        const int error = LinkAnonymous(handle_, target_, sibling_, sibling_kept_);
        if (error != 0) io_detail::ThrowCannot("create", path_, error);
    }
    const bool closed = calls.Close(handle_) == 0;
    const int close_error = errno;
    handle_ = -1;
    if (!closed) io_detail::ThrowCannotWrite(path_, close_error);

    if (calls.Rename(sibling_.c_str(), target_.c_str()) != 0)
        io_detail::ThrowCannot("create", path_, errno);
    sibling_.clear();
    sibling_kept_.Forget();

    // The rename is only an entry of the folder: without this a power cut
    // after "done" could bring back the old file.
    const std::string folder = FolderOf(target_);
    if (calls.FlushFolder(folder.c_str()) != 0)
        io_detail::ThrowCannotWrite(folder, errno);
}

}  // namespace velmora
