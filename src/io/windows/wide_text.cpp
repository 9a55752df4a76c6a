/*
 * Converts text between UTF-8 and UTF-16, and builds on that to prepare file names for the wide
 * API and to fetch system error texts. Both converters call the API twice, first to measure and
 * then to fill a string of exactly that size. A path goes through WidePath, which turns to
 * ExtendedLengthPath only when the converted name is long. Nothing here throws for a failed system
 * call: the result is then an empty string or the path as given.
 */
#include "io/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace velmora {

namespace {

// File names and messages: far below INT_MAX, which the API counts in.
int ApiLength(std::size_t length) { return static_cast<int>(length < INT_MAX ? length : INT_MAX); }

}  // namespace

std::wstring WideFromUtf8(std::string_view text) {
    // The API reports a zero length as an error, so empty text never reaches it.
    if (text.empty()) return {};
    const int size = ApiLength(text.size());
    const int wide_size = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(wide_size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), wide_size);
    return wide;
}

std::string Utf8FromWide(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = ApiLength(text.size());
    const int narrow_size =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(narrow_size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), narrow_size, nullptr, nullptr);
    return narrow;
}

std::wstring ExtendedLengthPath(const std::wstring& path) {
    if (path.starts_with(L"\\\\?\\")) return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        // When the buffer is too small, the call returns the size needed with the terminating
        // null; when it fits, the length without it. A 300-character result thus gives 301 first,
        // the buffer grows to 301, and the second pass gives 300, which fits and trims the string.
        const DWORD length =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (length == 0) return path;
        const bool fits = length < full.size();
        full.resize(length);
        if (fits) break;
    }
    // "\\server\share\..." becomes "\\?\UNC\server\share\...".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring WidePath(const std::string& path) {
    std::wstring wide = WideFromUtf8(path);
    // Room for the name of a file written beside it.
    constexpr std::size_t kPlainLimit = MAX_PATH - 40;
    // The limit is 260 - 40 = 220 UTF-16 units, counted after conversion: 219 stay plain, 220 take
    // the prefix.
    return wide.size() < kPlainLimit ? wide : ExtendedLengthPath(wide);
}

std::string WindowsErrorText(unsigned long error_code) {
    wchar_t* buffer = nullptr;
    // Language 0: the user's language where the system has the text in it.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error_code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 ? Utf8FromWide(std::wstring_view(buffer, length)) : std::string();
    // The system allocated this buffer, so it is freed here, after the copy; on failure it is
    // still null, which LocalFree accepts.
    LocalFree(buffer);
    return text;
}

}  // namespace velmora
