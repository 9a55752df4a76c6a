// ReplacingFile on Windows; replacing_file.cpp is the POSIX one.
#ifdef _WIN32

#include <io.h>

#include <cstdio>
#include <random>
#include <vector>

#include "file_errors.h"
#include "replacing_file.h"
#include "windows_file_calls.h"
#include "windows_text.h"

namespace velmora {

namespace {

// What the new file takes over from the old one besides its bytes.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A file that another program holds open without letting it be replaced (an
// editor, the game with the file loaded) gives "sharing violation" here, a
// clearer reason than the "access denied" of the rename that would fail.
DWORD WhyNotReplaceable(const std::wstring& target) {
    const HANDLE probe =
        CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return GetLastError();
    CloseHandle(probe);
    return ERROR_SUCCESS;
}

// A name beside `path` that no other file has yet, created for writing.
HANDLE CreateSibling(const std::string& path, std::string& sibling) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".velmora-%08x.tmp", random());
        sibling = path + suffix;
        const HANDLE file = CreateFileW(WidePath(sibling).c_str(), GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

[[noreturn]] void ThrowCannotCreate(const std::string& path, DWORD error) {
    io_detail::ThrowCannot("create", path, static_cast<int>(error));
}

}  // namespace

ReplacingFile::ReplacingFile(const std::string& path) : path_(path), target_(path) {
    const std::wstring target = WidePath(target_);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    replacing_ = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing_) {
        // What Windows says when asked to write a folder or a read-only file.
        if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
            ThrowCannotCreate(path, ERROR_ACCESS_DENIED);
        const DWORD refusal = WhyNotReplaceable(target);
        if (refusal != ERROR_SUCCESS) ThrowCannotCreate(path, refusal);
        old_mode_ = attributes & kKeptAttributes;
    }

    const HANDLE file = CreateSibling(target_, sibling_);
    if (file == INVALID_HANDLE_VALUE) ThrowCannotCreate(path, GetLastError());
    handle_ = io_detail::DescriptorFor(file);
    if (handle_ < 0) {
        DeleteFileW(WidePath(sibling_).c_str());
        ThrowCannotCreate(path, ERROR_TOO_MANY_OPEN_FILES);
    }
}

ReplacingFile::~ReplacingFile() {
    if (handle_ >= 0) _close(handle_);
    if (!sibling_.empty()) DeleteFileW(WidePath(sibling_).c_str());
}

void ReplacingFile::Write(std::string_view bytes) {
    if (!io_detail::WriteAll(io_detail::SystemHandle(handle_), bytes.data(), bytes.size()))
        io_detail::ThrowWriteError();
    written_ += bytes.size();
}

void ReplacingFile::CopyFrom(const InputFile& source, std::uint64_t offset, std::uint64_t count) {
    if (offset > source.size() || count > source.size() - offset) io_detail::ThrowReadError();
    const HANDLE from = io_detail::SystemHandle(source.handle());
    const HANDLE to = io_detail::SystemHandle(handle_);
    std::vector<char> buffer(std::size_t{1} << 20);
    while (count > 0) {
        const std::size_t want = count < buffer.size() ? static_cast<std::size_t>(count) : buffer.size();
        const std::int64_t n = io_detail::ReadFileAt(from, buffer.data(), want, offset);
        if (n <= 0) io_detail::ThrowReadError();  // failed, or the source ended early
        if (!io_detail::WriteAll(to, buffer.data(), static_cast<std::size_t>(n)))
            io_detail::ThrowWriteError();
        offset += static_cast<std::uint64_t>(n);
        count -= static_cast<std::uint64_t>(n);
        written_ += static_cast<std::uint64_t>(n);
    }
}

void ReplacingFile::Commit() {
    bool written = FlushFileBuffers(io_detail::SystemHandle(handle_)) != 0;
    written = _close(handle_) == 0 && written;
    handle_ = -1;
    if (!written) io_detail::ThrowWriteError();

    const std::wstring sibling = WidePath(sibling_);
    const std::wstring target = WidePath(target_);
    if (old_mode_ != 0) SetFileAttributesW(sibling.c_str(), old_mode_);
    // One rename that either replaces the old file whole or leaves it as it
    // was; written through, so it is on disk when this returns.
    if (!MoveFileExW(sibling.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED && replacing_) {
            const DWORD refusal = WhyNotReplaceable(target);
            if (refusal != ERROR_SUCCESS) error = refusal;
        }
        ThrowCannotCreate(path_, error);
    }
    sibling_.clear();
}

}  // namespace velmora

#endif
