#include "io/input_file.h"

#include "io/file_errors.h"
#include "io/windows/file_calls.h"
#include "io/windows/wide_text.h"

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
    handle_ = FileDescriptor(io_detail::DescriptorFor(file));
    if (handle_.get() < 0) io_detail::ThrowCannot("open", path, ERROR_TOO_MANY_OPEN_FILES);
}

std::size_t InputFile::ReadBlock(std::uint64_t offset, char* data, std::size_t count) const {
    const std::int64_t n = io_detail::ReadFileAt(io_detail::SystemHandle(handle_.get()), data, count, offset);
    if (n < 0) io_detail::ThrowReadError();
    return static_cast<std::size_t>(n);
}

}  // namespace velmora
