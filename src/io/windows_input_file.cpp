// InputFile on Windows; input_file.cpp is the POSIX one.
#ifdef _WIN32

#include <io.h>

#include <new>
#include <stdexcept>

#include "file_errors.h"
#include "input_file.h"
#include "windows_file_calls.h"
#include "windows_text.h"

namespace velmora {

InputFile::InputFile(const std::string& path) : path_(path) {
    // Others may go on reading and writing the file, and may even replace
    // it: an archive is renamed over while its old entries are copied from
    // it. A folder cannot be opened this way: "access denied".
    const HANDLE file =
        CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) io_detail::ThrowCannot("open", path, static_cast<int>(GetLastError()));
    LARGE_INTEGER size{};
    if (GetFileType(file) == FILE_TYPE_DISK && !GetFileSizeEx(file, &size)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        io_detail::ThrowCannot("open", path, static_cast<int>(error));
    }
    size_ = static_cast<std::uint64_t>(size.QuadPart);
    handle_ = io_detail::DescriptorFor(file);
    if (handle_ < 0) io_detail::ThrowCannot("open", path, ERROR_TOO_MANY_OPEN_FILES);
}

InputFile::~InputFile() {
    if (handle_ >= 0) _close(handle_);
}

std::string InputFile::ReadAt(std::uint64_t offset, std::size_t count) const {
    std::string bytes;
    try {
        bytes.resize(count);
    } catch (const std::bad_alloc&) {
        io_detail::ThrowOutOfMemory();
    } catch (const std::length_error&) {
        io_detail::ThrowOutOfMemory();
    }
    const HANDLE file = io_detail::SystemHandle(handle_);
    std::size_t got = 0;
    while (got < count) {
        const std::int64_t n = io_detail::ReadFileAt(file, bytes.data() + got, count - got, offset + got);
        if (n < 0) io_detail::ThrowReadError();
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace velmora

#endif
