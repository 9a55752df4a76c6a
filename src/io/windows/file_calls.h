#pragma once

// The few Windows file calls that InputFile and ReplacingFile share. Their
// handles are C runtime descriptors (as on POSIX), each owning one system
// HANDLE. Windows only.

#include <windows.h>

#include <cstddef>
#include <cstdint>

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

}  // namespace velmora::io_detail
