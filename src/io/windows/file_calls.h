#pragma once

// The few Windows file calls that InputFile and ReplacingFile share. Their
// handles are C runtime descriptors (as on POSIX), each owning one system
// HANDLE. Windows only.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace velmora::io_detail {

// The HANDLE behind a descriptor.
HANDLE SystemHandle(int descriptor) noexcept;

// A descriptor that owns `handle` (closing it closes the handle); -1 when
// the runtime has no free descriptor, and then the handle is closed.
int DescriptorFor(HANDLE handle) noexcept;

// Reads up to `count` bytes at `offset`: the number read, 0 at the end of
// the file, -1 when reading fails.
std::int64_t ReadFileAt(HANDLE file, char* data, std::size_t count, std::uint64_t offset) noexcept;

// Writes all `size` bytes at the file's position; false when it cannot.
bool WriteAll(HANDLE file, const char* data, std::size_t size) noexcept;

// Marks the open `file` (opened with DELETE access) to be removed by the
// system when its last handle closes, however the process ends (Ctrl+C, a
// crash, Task Manager's End task), or takes the mark away again; false when
// the system refuses.
bool RemoveOnClose(HANDLE file, bool remove) noexcept;
// Whether `file` carries that mark now.
bool MarkedForRemoval(HANDLE file) noexcept;

// Held while a new file goes without its removal mark and takes the old
// one's name, from the mark's clearing to a rename's end or its undoing.
// The console's Ctrl+C, Ctrl+Break and close wait for it before the process
// ends, so that an interruption never finds the old file moved aside or an
// unmarked new file with a name of its own.
class RenameGuard {
public:
    RenameGuard() noexcept;
    ~RenameGuard();
    RenameGuard(const RenameGuard&) = delete;
    RenameGuard& operator=(const RenameGuard&) = delete;
};

// ReplaceFileW(target, replacement, backup): the system's error code, or
// ERROR_SUCCESS. A test gives its own to make the system stop halfway.
using ReplaceCall =
    std::function<DWORD(const std::wstring& target, const std::wstring& replacement, const std::wstring& backup)>;
DWORD SystemReplace(const std::wstring& target, const std::wstring& replacement, const std::wstring& backup);

// Puts `replacement` in `target`'s place through `replace`, the old file
// moved to `backup` meanwhile and removed once the new one is in place.
// Where the system stops halfway (the old file moved aside, the new one not
// in its place) the new one is moved in, or else the old one moved back.
// Returns ERROR_SUCCESS, or the error with the old file in its place and
// the new one under its own name; `split` is set when neither could be
// moved: the old file is then `backup`, the new one `replacement`.
DWORD ReplaceThroughBackup(const std::wstring& target, const std::wstring& replacement, const std::wstring& backup,
                           const ReplaceCall& replace, bool& split);

}  // namespace velmora::io_detail
