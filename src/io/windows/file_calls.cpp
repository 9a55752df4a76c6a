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

}  // namespace velmora::io_detail
