#pragma once

// What the step-by-step readers of the listing's integers and reals share:
// the parts a number starts with (and a real's exponent), stepped over at
// `pos`, and the message of a field that is no number.
//   std::size_t pos = 0;
//   SkipSpaces("  -12", pos);   // pos 2
//   ReadSign("  -12", pos);     // true (a minus), pos 3
//   NotAValueMessage("1,5", "integer") -> "'1,5' is not a valid integer value"

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// Spaces (byte 32 only).
inline void SkipSpaces(std::string_view text, std::size_t& pos) noexcept {
    while (pos < text.size() && text[pos] == ' ') ++pos;
}

// One optional sign; true when it is a minus.
inline bool ReadSign(std::string_view text, std::size_t& pos) noexcept {
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return false;
    return text[pos++] == '-';
}

// "'TEXT' is not a valid KIND value".
inline std::string NotAValueMessage(std::string_view text, std::string_view kind) {
    std::string message;
    message.reserve(text.size() + kind.size() + 26);
    message.append("'").append(text).append("' is not a valid ").append(kind).append(" value");
    return message;
}

}  // namespace velmora
