#include "io/windows/file_calls.h"

#include <fcntl.h>
#include <io.h>

namespace velmora::io_detail {

namespace {

// One call moves at most this much: the API counts bytes in 32 bits.
constexpr std::size_t kLargestCall = std::size_t{1} << 30;

}  // namespace

HANDLE SystemHandle(int descriptor) noexcept {
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

int DescriptorFor(HANDLE handle) noexcept {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    if (descriptor < 0) CloseHandle(handle);
    return descriptor;
}

std::int64_t ReadFileAt(HANDLE file, char* data, std::size_t count, std::uint64_t offset) noexcept {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    const DWORD want = static_cast<DWORD>(count < kLargestCall ? count : kLargestCall);
    if (!ReadFile(file, data, want, &got, &at)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
    return got;
}

bool WriteAll(HANDLE file, const char* data, std::size_t size) noexcept {
    while (size > 0) {
        DWORD put = 0;
        const DWORD want = static_cast<DWORD>(size < kLargestCall ? size : kLargestCall);
        if (!WriteFile(file, data, want, &put, nullptr) || put == 0) return false;
        data += put;
        size -= put;
    }
    return true;
}

bool RemoveOnClose(HANDLE file, bool remove) noexcept {
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool MarkedForRemoval(HANDLE file) noexcept {
    FILE_STANDARD_INFO standard{};
    return GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard) && standard.DeletePending;
}

DWORD SystemReplace(const std::wstring& target, const std::wstring& replacement, const std::wstring& backup) {
    return ReplaceFileW(target.c_str(), replacement.c_str(), backup.c_str(),
                        REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)
               ? ERROR_SUCCESS
               : GetLastError();
}

DWORD ReplaceThroughBackup(const std::wstring& target, const std::wstring& replacement, const std::wstring& backup,
                           const ReplaceCall& replace, bool& split) {
    split = false;
    const DWORD error = replace(target, replacement, backup);
    // Both files keep their names (the old file was not moved, or was moved
    // back by the system), or the new one is in place.
    if (error != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
        if (error == ERROR_SUCCESS) DeleteFileW(backup.c_str());
        return error;
    }
    // The old file is `backup` and `target` is free: the new one goes in,
    // else the old one goes back.
    if (MoveFileExW(replacement.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        DeleteFileW(backup.c_str());
        return ERROR_SUCCESS;
    }
    const DWORD why = GetLastError();
    if (!MoveFileExW(backup.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) split = true;
    return why;
}

}  // namespace velmora::io_detail
