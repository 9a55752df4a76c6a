// ReplacingFile on POSIX systems; windows_replacing_file.cpp is the Windows one.
#ifndef _WIN32

#include "replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

#include "file_errors.h"

namespace velmora {

namespace {

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// A name beside `path` that no other file has yet, created for writing.
int CreateSibling(const std::string& path, std::string& sibling) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".velmora-%08x.tmp", random());
        sibling = path + suffix;
        const int handle = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (handle >= 0 || errno != EEXIST) return handle;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int handle, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(handle, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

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
    // The rename would replace a file we may not write to.
    if (replacing_ && ::access(target_.c_str(), W_OK) != 0)
        io_detail::ThrowCannot("create", path, errno);

    handle_ = CreateSibling(target_, sibling_);
    if (handle_ < 0) io_detail::ThrowCannot("create", path, errno);
}

ReplacingFile::~ReplacingFile() {
    if (handle_ >= 0) ::close(handle_);
    if (!sibling_.empty()) ::unlink(sibling_.c_str());
}

void ReplacingFile::Write(std::string_view bytes) {
    if (!WriteAll(handle_, bytes.data(), bytes.size())) io_detail::ThrowWriteError();
    written_ += bytes.size();
}

void ReplacingFile::CopyFrom(const InputFile& source, std::uint64_t offset, std::uint64_t count) {
    if (offset > source.size() || count > source.size() - offset) io_detail::ThrowReadError();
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
        // Not supported between these files: copy the rest by hand.
        if (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
            errno == EBADF)
            break;
        io_detail::ThrowWriteError();
    }
    offset = static_cast<std::uint64_t>(from);
    count = left;
#endif
    std::vector<char> buffer(std::size_t{1} << 20);
    while (count > 0) {
        const std::size_t want = count < buffer.size() ? static_cast<std::size_t>(count) : buffer.size();
        const ssize_t n = ::pread(source.handle(), buffer.data(), want, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) io_detail::ThrowReadError();
        if (!WriteAll(handle_, buffer.data(), static_cast<std::size_t>(n))) io_detail::ThrowWriteError();
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::uint64_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
}

void ReplacingFile::Commit() {
    bool written = ::fsync(handle_) == 0;
    if (written && replacing_) ::fchmod(handle_, old_mode_);
    written = ::close(handle_) == 0 && written;
    handle_ = -1;
    if (!written) io_detail::ThrowWriteError();

    std::error_code ec;
    std::filesystem::rename(sibling_, target_, ec);
    if (ec) io_detail::ThrowCannot("create", path_, ec.value());
    sibling_.clear();
}

}  // namespace velmora

#endif
