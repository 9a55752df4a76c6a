#pragma once

// Shared by the fuzz targets: a failed property aborts with a message, so
// libFuzzer saves the input that broke it.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace velmora::fuzz {

[[noreturn]] inline void Fail(const char* property, std::string_view detail = {}) {
    std::fprintf(stderr, "property broken: %s\n", property);
    if (!detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size() > 600 ? 600 : detail.size()),
                     detail.data());
    std::abort();
}

inline void Check(bool holds, const char* property, std::string_view detail = {}) {
    if (!holds) Fail(property, detail);
}

inline bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
inline bool EndsWith(std::string_view s, std::string_view p) {
    return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

// "1234" with no sign and no leading zero (0 itself allowed).
inline bool IsPlainNumber(std::string_view s) {
    if (s.empty() || s.size() > 10 || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The messages with which a conversion of outside input may fail. `%s` is
// any text without a line break; `%d` a field number the conversions read.
inline bool IsParseMessage(std::string_view m) {
    for (std::string_view tail : {"' is not a valid integer value", "' is not a valid floating point value"}) {
        if (StartsWith(m, "'") && EndsWith(m, tail) && m.size() >= tail.size() + 1) {
            const std::string_view text = m.substr(1, m.size() - 1 - tail.size());
            return text.size() <= 4096 && text.find_first_of(std::string_view("\r\n\0", 3)) ==
                                              std::string_view::npos;
        }
    }
    return false;
}

inline bool IsIndexMessage(std::string_view m, int highest_field) {
    if (!StartsWith(m, "List index out of bounds (") || !EndsWith(m, ")")) return false;
    const std::string_view n = m.substr(26, m.size() - 27);
    return IsPlainNumber(n) && std::atoi(std::string(n).c_str()) <= highest_field;
}

}  // namespace velmora::fuzz
