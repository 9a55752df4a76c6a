#pragma once

// Windows speaks UTF-16; the program keeps every text, file names included,
// in UTF-8. These convert at the edge, where a name goes to or comes from
// the system. Windows only.
//
//   WideFromUtf8("Stra\xC3\x9F" "e.ipl") -> L"Stra\u00DFe.ipl"
//   Utf8FromWide(L"\u5730\u56FE")        -> "\xE5\x9C\xB0\xE5\x9B\xBE" (地图)

#include <string>
#include <string_view>

namespace velmora {

// Bytes that are not UTF-8 become U+FFFD.
std::wstring WideFromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

// A file name for the wide API. A long one (near the 260 characters that
// plain names may have; a file written beside it has a longer name still)
// takes its extended-length form.
std::wstring WidePath(const std::string& path);

// The absolute form with the "\\?\" prefix, which lifts the 260-character
// limit and which the calls that take a name inside a structure need.
//   L"out\\a.ipl" -> L"\\\\?\\C:\\work\\out\\a.ipl"
std::wstring ExtendedLengthPath(const std::wstring& path);

// The system's text for an error code, in the user's language, exactly as
// the system gives it (often with a full stop and CR LF at the end); empty
// when it has none.
std::string WindowsErrorText(unsigned long error_code);

}  // namespace velmora
