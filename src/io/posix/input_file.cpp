/*
 * Opens an input and settles how it is read: a regular file keeps its descriptor and is read by
 * position, while anything else but a folder is drained into memory here, so ReadBlock only ever
 * serves regular files.
 */
#include "io/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "io/file_errors.h"
#include "ipl/out_of_memory.h"

namespace velmora {

// The descriptor closes itself when a constructor throws.
InputFile::InputFile(const std::string& path)
    : path_(path), handle_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (handle_.get() < 0) io_detail::ThrowCannot("open", path, errno);
    struct stat info {};
    if (::fstat(handle_.get(), &info) != 0) io_detail::ThrowCannot("open", path, errno);
    // A folder opens for reading without an error and would fail only at the first read, so it is
    // refused here.
    if (S_ISDIR(info.st_mode)) io_detail::ThrowCannot("open", path, EISDIR);
    if (S_ISREG(info.st_mode)) {
        size_ = static_cast<std::uint64_t>(info.st_size);
        return;
    }
    // A pipe, a socket, a terminal: read from the front once, or never.
    OutOfMemoryAsError([this] {
        char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(handle_.get(), chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) io_detail::ThrowReadError();
            if (n == 0) break;
            bytes_.append(chunk, static_cast<std::size_t>(n));
        }
    });
    in_memory_ = true;
    size_ = bytes_.size();
}

std::size_t InputFile::ReadBlock(std::uint64_t offset, char* data, std::size_t count) const {
    for (;;) {
        // Leaves the descriptor's own position alone, so reads at different offsets do not disturb
        // each other.
        const ssize_t n = ::pread(handle_.get(), data, count, static_cast<off_t>(offset));
        if (n >= 0) return static_cast<std::size_t>(n);
        if (errno != EINTR) io_detail::ThrowReadError();
    }
}

}  // namespace velmora
