#include "file_bytes.h"

#include "io/file_io.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_errors.h"
#endif

namespace velmora {

#ifndef _WIN32

namespace {

struct Descriptor {
    int handle;
    ~Descriptor() {
        if (handle >= 0) ::close(handle);
    }
};

}  // namespace

FileBytes::FileBytes(const std::string& path) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.handle < 0) io_detail::ThrowCannot("open", path, errno);
    struct stat info {};
    if (::fstat(file.handle, &info) != 0) io_detail::ThrowCannot("open", path, errno);
    if (S_ISDIR(info.st_mode)) io_detail::ThrowCannot("open", path, EISDIR);
    if (S_ISREG(info.st_mode) && info.st_size > 0) {
        const auto size = static_cast<std::size_t>(info.st_size);
        void* mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle, 0);
        if (mapping != MAP_FAILED) {
            // Read once, front to back.
            ::madvise(mapping, size, MADV_SEQUENTIAL);
            ::madvise(mapping, size, MADV_WILLNEED);
            mapping_ = mapping;
            data_ = static_cast<const char*>(mapping);
            size_ = size;
            return;
        }
    }
    read_ = ReadWholeFile(path);
    data_ = read_.data();
    size_ = read_.size();
}

FileBytes::~FileBytes() {
    if (mapping_ != nullptr) ::munmap(mapping_, size_);
}

#else

FileBytes::FileBytes(const std::string& path) : read_(ReadWholeFile(path)) {
    data_ = read_.data();
    size_ = read_.size();
}

FileBytes::~FileBytes() = default;

#endif

}  // namespace velmora
