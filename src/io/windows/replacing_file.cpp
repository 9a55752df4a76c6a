#include <io.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "io/file_errors.h"
#include "io/file_io.h"
#include "io/replacing_file.h"
#include "io/windows/file_calls.h"
#include "io/windows/wide_text.h"
#include "ipl/error.h"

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
        // DELETE: Commit renames it through this handle.
        const HANDLE file = CreateFileW(WidePath(sibling).c_str(), GENERIC_WRITE | DELETE, 0,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
        // Until Commit, the system removes it when the process ends in any
        // way. Where a file system refuses the mark, the destructor still
        // removes it as before.
        if (file != INVALID_HANDLE_VALUE) io_detail::RemoveOnClose(file, true);
        return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// MinGW-w64's headers leave this class out unless _WIN32_WINNT is set to
// a value they never reach; its number is fixed by the system.
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Renames the open file `file` over `target` the way POSIX does: a target
// that others hold open with FILE_SHARE_DELETE (this program reading an
// archive it is rewriting) is replaced all the same. Windows 10 (1709) and
// later; ERROR_NOT_SUPPORTED where the system or its file system has no such
// rename.
DWORD RenameOverLikePosix(HANDLE file, const std::wstring& target) {
    const std::wstring full = ExtendedLengthPath(target);
    const std::size_t name_bytes = full.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name_bytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(info->FileName, full.data(), name_bytes);
    if (SetFileInformationByHandle(file, kFileRenameInfoEx, info, static_cast<DWORD>(buffer.size())))
        return ERROR_SUCCESS;
    const DWORD error = GetLastError();
    // Older systems, FAT and network drives, Wine: the plain rename then.
    if (error == ERROR_INVALID_PARAMETER || error == ERROR_INVALID_FUNCTION ||
        error == ERROR_NOT_SUPPORTED || error == ERROR_CALL_NOT_IMPLEMENTED)
        return ERROR_NOT_SUPPORTED;
    return error;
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
        io_detail::ThrowCannotWrite(path_, static_cast<int>(GetLastError()));
    written_ += bytes.size();
}

// Through memory, as ReplacingFile::CopyFrom does the rest.
std::uint64_t ReplacingFile::CopyBySystem(const InputFile&, std::uint64_t, std::uint64_t) { return 0; }

namespace {

// "X.velmora-1234abcd.old" beside "X.velmora-1234abcd.tmp": where the old
// file waits while ReplaceFileW puts the new one in its place.
std::string BackupName(const std::string& sibling) { return sibling.substr(0, sibling.size() - 4) + ".old"; }

}  // namespace

void ReplacingFile::Commit() {
    const HANDLE file = io_detail::SystemHandle(handle_);
    if (!FlushFileBuffers(file)) {
        const DWORD error = GetLastError();
        _close(handle_);
        handle_ = -1;
        io_detail::ThrowCannotWrite(path_, static_cast<int>(error));
    }
    if (old_mode_ != 0) {
        FILE_BASIC_INFO basic{};  // times left at 0: unchanged
        basic.FileAttributes = old_mode_;
        SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof basic);
    }

    const std::wstring target = WidePath(target_);
    const std::wstring sibling = WidePath(sibling_);
    // From the mark's clearing to the end, an interruption waits: the new
    // file is either in place, or removed, or named in the message.
    const io_detail::RenameGuard guard;
    // A mark that cannot be cleared would take the new file with the
    // handle; one never set (a file system that refused it) is no matter.
    if (!io_detail::RemoveOnClose(file, false)) {
        const DWORD error = GetLastError();
        if (io_detail::MarkedForRemoval(file)) {
            _close(handle_);  // the system removes the marked file
            handle_ = -1;
            ThrowCannotCreate(path_, error);
        }
    }
    DWORD error = RenameOverLikePosix(file, target);
    const bool closed = _close(handle_) == 0;
    handle_ = -1;
    if (error == ERROR_NOT_SUPPORTED) {
        // One rename that either replaces the old file whole or leaves it as
        // it was; written through, so it is on disk when this returns.
        if (!closed) {
            DeleteFileW(sibling.c_str());
            sibling_.clear();
            io_detail::ThrowWriteError();
        }
        error = MoveFileExW(sibling.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                    ? ERROR_SUCCESS
                    : GetLastError();
    }
    if (error == ERROR_ACCESS_DENIED && replacing_) {
        const DWORD refusal = WhyNotReplaceable(target);
        if (refusal != ERROR_SUCCESS) {
            error = refusal;
        } else {
            // Every handle on the old file lets it go (this program reading
            // it, say), but the plain rename cannot replace an open file:
            // ReplaceFileW moves the old one aside first.
            const std::string backup = BackupName(sibling_);
            bool split = false;
            error = io_detail::ReplaceThroughBackup(target, sibling, WidePath(backup), io_detail::SystemReplace, split);
            if (split) {
                // Neither file could take the name: both are kept, and said.
                const std::string kept = sibling_;
                sibling_.clear();
                throw Error("Cannot create file \"" + path_ + "\". " + SystemErrorText(static_cast<int>(error)) +
                            ". The old file is now \"" + backup + "\", the new one \"" + kept + "\"");
            }
        }
    }
    if (error != ERROR_SUCCESS) {
        DeleteFileW(sibling.c_str());
        sibling_.clear();
        ThrowCannotCreate(path_, error);
    }
    sibling_.clear();
}

}  // namespace velmora
