#include <windows.h>

#include <optional>

#include "io/same_file.h"
#include "io/windows/wide_text.h"

namespace velmora {

namespace {

struct FileIdentity {
    DWORD volume;
    DWORD high;
    DWORD low;
};

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    // No access asked for, and every sharing allowed: a file that another
    // program holds open is still looked at. Folders need the backup flag.
    const HANDLE file = CreateFileW(WidePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

bool IsSameFile(const std::string& a, const std::string& b) {
    const std::optional<FileIdentity> first = IdentityOf(a);
    if (!first) return false;
    const std::optional<FileIdentity> second = IdentityOf(b);
    return second && first->volume == second->volume && first->high == second->high &&
           first->low == second->low;
}

bool IsSameFileName(std::string_view a, std::string_view b) {
    // The file systems' own comparison: ordinal, ignoring case.
    const std::wstring wide_a = WideFromUtf8(a);
    const std::wstring wide_b = WideFromUtf8(b);
    return CompareStringOrdinal(wide_a.c_str(), static_cast<int>(wide_a.size()), wide_b.c_str(),
                                static_cast<int>(wide_b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace velmora
