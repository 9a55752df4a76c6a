// InputFile on POSIX systems; windows_input_file.cpp is the Windows one.
#ifndef _WIN32

#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "file_errors.h"

namespace velmora {

InputFile::InputFile(const std::string& path) : path_(path) {
    handle_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle_ < 0) io_detail::ThrowCannot("open", path, errno);
    struct stat info {};
    if (::fstat(handle_, &info) != 0) {
        const int error = errno;
        ::close(handle_);
        io_detail::ThrowCannot("open", path, error);
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(handle_);
        io_detail::ThrowCannot("open", path, EISDIR);
    }
    if (S_ISREG(info.st_mode)) {
        size_ = static_cast<std::uint64_t>(info.st_size);
        return;
    }
    // A pipe, a socket, a terminal: read from the front once, or never.
    try {
        char chunk[1 << 16];
        for (;;) {
            const ssize_t n = ::read(handle_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) io_detail::ThrowReadError();
            if (n == 0) break;
            bytes_.append(chunk, static_cast<std::size_t>(n));
        }
    } catch (const std::bad_alloc&) {
        ::close(handle_);
        io_detail::ThrowOutOfMemory();
    } catch (const std::length_error&) {
        ::close(handle_);
        io_detail::ThrowOutOfMemory();
    } catch (...) {
        ::close(handle_);
        throw;
    }
    in_memory_ = true;
    size_ = bytes_.size();
}

InputFile::~InputFile() {
    if (handle_ >= 0) ::close(handle_);
}

std::string InputFile::ReadAt(std::uint64_t offset, std::size_t count) const {
    if (in_memory_) {
        if (offset >= bytes_.size()) return {};
        return bytes_.substr(static_cast<std::size_t>(offset), count);
    }
    std::string bytes;
    try {
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        io_detail::ThrowOutOfMemory();
    } catch (const std::length_error&) {
        io_detail::ThrowOutOfMemory();
    }
    std::size_t got = 0;
    while (got < count) {
        const ssize_t n = ::pread(handle_, bytes.data() + got, count - got,
                                  static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) io_detail::ThrowReadError();
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace velmora

#endif
