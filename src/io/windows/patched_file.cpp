/*
 * Changes an existing file where it lies, through one handle whose file position each write and
 * resize moves; a call that fails throws and leaves earlier changes in the file.
 */
#include "io/patched_file.h"

#include "io/file_errors.h"
#include "io/windows/file_calls.h"
#include "io/windows/wide_text.h"

namespace velmora {

namespace {

HANDLE FileOf(int handle) { return io_detail::SystemHandle(handle); }

}  // namespace

PatchedFile::PatchedFile(const std::string& path) : path_(path) {
    // Readers may go on reading it, as InputFile lets others write.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) io_detail::ThrowCannot("open", path, static_cast<int>(GetLastError()));
    handle_ = FileDescriptor(io_detail::DescriptorFor(file));
    // DescriptorFor has already closed the HANDLE when it fails, so throwing here leaks nothing.
    if (handle_.get() < 0) io_detail::ThrowCannot("open", path, ERROR_TOO_MANY_OPEN_FILES);
}

void PatchedFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    // WriteAll starts at the file position, so the seek must come first.
    if (!SetFilePointerEx(FileOf(handle_.get()), at, nullptr, FILE_BEGIN) ||
        !io_detail::WriteAll(FileOf(handle_.get()), bytes.data(), bytes.size()))
        io_detail::ThrowCannotWrite(path_, static_cast<int>(GetLastError()));
}

void PatchedFile::Resize(std::uint64_t size) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    // SetEndOfFile ends the file at the current position, hence the seek: Resize(4096) on a
    // 6000-byte file drops its last 1904 bytes.
    if (!SetFilePointerEx(FileOf(handle_.get()), at, nullptr, FILE_BEGIN) || !SetEndOfFile(FileOf(handle_.get())))
        io_detail::ThrowCannotWrite(path_, static_cast<int>(GetLastError()));
}

void PatchedFile::Flush() {
    if (!FlushFileBuffers(FileOf(handle_.get()))) io_detail::ThrowCannotWrite(path_, static_cast<int>(GetLastError()));
}

}  // namespace velmora
