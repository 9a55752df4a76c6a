/*
 * Turns a stream file's name into the name of the text IPL it links to. Both lookups end in one
 * parser, which walks backwards from the extension over the digits to the marker, so only the last
 * "_stream<N>" is cut off: "a_stream1_stream2.ipl" gives "a_stream1.ipl".
 */
#include "stream_name.h"

#include <cstddef>

#include "ipl/ascii_case.h"

namespace velmora::check {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string NameKey(std::string_view name) { return AsciiLowerCase(name); }

bool IsIplName(std::string_view name) {
    constexpr std::string_view kExtension = ".ipl";
    return name.size() >= kExtension.size() &&
           EqualIgnoringAsciiCase(name.substr(name.size() - kExtension.size()), kExtension);
}

std::optional<std::string> LinkedTextIplName(std::string_view file_name) {
    constexpr std::string_view kExtension = ".ipl";
    constexpr std::string_view kStream = "_stream";
    const std::string key = NameKey(file_name);
    if (!key.ends_with(kExtension)) return {};
    std::size_t digits_start = key.size() - kExtension.size();
    while (digits_start > 0 && IsDigit(key[digits_start - 1])) --digits_start;
    if (digits_start == key.size() - kExtension.size()) return {};
    // The size test comes first: it asks for at least one character before the marker, and it
    // keeps the subtraction below from wrapping under zero.
    if (digits_start < kStream.size() + 1 ||
        key.compare(digits_start - kStream.size(), kStream.size(), kStream) != 0)
        return {};
    // Cut from the name as given, not from the key, so X keeps its letter case.
    return std::string(file_name.substr(0, digits_start - kStream.size())) + ".ipl";
}

std::optional<std::string> StreamTextLinkedName(std::string_view file_name) {
    // The last extension goes; a leading dot starts no extension.
    const std::size_t dot = file_name.rfind('.');
    const std::string_view stem = dot == std::string_view::npos || dot == 0 ? file_name : file_name.substr(0, dot);
    return LinkedTextIplName(std::string(stem) + ".ipl");
}

}  // namespace velmora::check
