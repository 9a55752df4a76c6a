/*
 * Turns a text into a signed 32-bit integer, decimal or hexadecimal. ReadInteger does all the
 * reading and gives nothing for a text it refuses; ParseInteger wraps it and throws an Error
 * quoting the text instead. Leading spaces, one sign and a hexadecimal prefix are stepped over,
 * and each byte after them must be a digit, so "12 " is refused.
 */
#include <string>

#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "number_text.h"

namespace velmora {

namespace {

// The digit's value in base 16, or -1.
int HexDigit(char byte) noexcept {
    if (byte >= '0' && byte <= '9') return byte - '0';
    if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
    if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
    return -1;
}

}  // namespace

std::string NotAnIntegerMessage(std::string_view text) { return NotAValueMessage(text, "integer"); }

std::int32_t ParseInteger(std::string_view text) {
    if (const std::optional<std::int32_t> value = ReadInteger(text)) return *value;
    throw Error(NotAnIntegerMessage(text));
}

std::optional<std::int32_t> ReadInteger(std::string_view text) noexcept {
    const std::size_t n = text.size();
    if (n == 0) return std::nullopt;

    std::size_t pos = 0;
    SkipSpaces(text, pos);
    const bool negative = ReadSign(text, pos);

    std::uint32_t value = 0;
    const bool hex =
        pos < n &&
        (text[pos] == '$' || text[pos] == 'x' || text[pos] == 'X' ||
         (text[pos] == '0' && pos + 1 < n && (text[pos + 1] == 'x' || text[pos + 1] == 'X')));
    if (hex) {
        // Hexadecimal: a 32-bit pattern read as signed.
        pos += text[pos] == '0' ? 2 : 1;
        if (pos == n) return std::nullopt;
        for (; pos < n; ++pos) {
            const int digit = HexDigit(text[pos]);
            // Checked before the multiplication, so the largest value let through still fits:
            // 0x0FFFFFFF * 16 + 15 is 0xFFFFFFFF. Leading zeros cost nothing.
            if (digit < 0 || value > 0x0FFFFFFFu) return std::nullopt;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
    } else {
        if (pos == n) return std::nullopt;
        for (; pos < n; ++pos) {
            const char byte = text[pos];
            // The largest result here, 214748364 * 10 + 9 = 2147483649, fits in 32 unsigned bits,
            // so the exact limit can wait until after the loop.
            if (byte < '0' || byte > '9' || value > 214748364u) return std::nullopt;
            value = value * 10 + static_cast<std::uint32_t>(byte - '0');
        }
        if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    }
    // Two's-complement negation of the pattern, in unsigned arithmetic.
    if (negative) value = 0u - value;
    // Both "$FFFFFFFF" and "-$1" give -1.
    return static_cast<std::int32_t>(value);
}

}  // namespace velmora
