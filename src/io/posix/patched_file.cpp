/*
 * Changes an existing regular file in place through one descriptor: bytes go to given offsets, the
 * end is moved by truncation, and nothing is sure to be on disk until Flush returns.
 */
#include "io/patched_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_errors.h"

namespace velmora {

// The descriptor closes itself when the constructor throws.
PatchedFile::PatchedFile(const std::string& path) : path_(path), handle_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    if (handle_.get() < 0) io_detail::ThrowCannot("open", path, errno);
    struct stat info {};
    // A device can open without an error, so EINVAL is given as its reason; a folder has already
    // failed at the open.
    const int error = ::fstat(handle_.get(), &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error != 0) io_detail::ThrowCannot("open", path, error);
}

void PatchedFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(handle_.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // A write that takes nothing sets no errno, so a full disk is the reason given.
        if (n <= 0) io_detail::ThrowCannotWrite(path_, n == 0 ? ENOSPC : errno);
        bytes.remove_prefix(static_cast<std::size_t>(n));
        offset += static_cast<std::uint64_t>(n);
    }
}

void PatchedFile::Resize(std::uint64_t size) {
    if (::ftruncate(handle_.get(), static_cast<off_t>(size)) != 0) io_detail::ThrowCannotWrite(path_, errno);
}

void PatchedFile::Flush() {
    if (::fsync(handle_.get()) != 0) io_detail::ThrowCannotWrite(path_, errno);
}

}  // namespace velmora
