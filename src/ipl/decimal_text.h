#pragma once

// Unsigned integers written in decimal: the listing writes some eight
// million numbers a second, nearly all below 100,000, and a digit a step (or
// a branch per digit count, which the mix of a listing's numbers mispredicts)
// was its slowest part. The digits come from a table two at a time and go
// out as one eight-byte word: the bytes after the text, up to eight from
// where it starts, are overwritten and are no part of it.
//
//   WriteDecimal(at, 0u)         -> "0"
//   WriteDecimal(at, 2181u)      -> "2181"
//   WriteDigits<5>(at, 1284)     -> "01284"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

namespace velmora {

namespace decimal_text {

struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = static_cast<char>('0' + i / 10);
            text[2 * i + 1] = static_cast<char>('0' + i % 10);
        }
    }
};

inline constexpr DigitPairs kDigitPairs;

// The two digits of `pair` (below 100) as the bytes of a word, first lowest.
inline std::uint64_t PairBytes(std::uint32_t pair) noexcept {
    std::uint16_t bytes;
    std::memcpy(&bytes, kDigitPairs.text + 2 * pair, 2);
    return bytes;
}

// The five digits of `value` (below 100,000), zeros in front, the same way.
inline std::uint64_t FiveDigitBytes(std::uint32_t value) noexcept {
    const std::uint32_t low = value % 10000;
    return (std::uint64_t{'0'} + value / 10000) | PairBytes(low / 100) << 8 | PairBytes(low % 100) << 24;
}

inline char* Store(char* at, std::uint64_t bytes) noexcept {
    std::memcpy(at, &bytes, sizeof bytes);
    return at;
}

// Values from 100,000 on, out of line: the short form inlines where lines
// are written.
template <typename Unsigned>
[[gnu::noinline]] char* WriteLongDecimal(char* at, Unsigned value) noexcept {
    return std::to_chars(at, at + std::numeric_limits<Unsigned>::digits10 + 1, value).ptr;
}

}  // namespace decimal_text

// `value` with no leading zeros; returns its end. Needs room for 10 bytes
// (a 32-bit value) or 20 (a 64-bit one).
template <typename Unsigned>
inline char* WriteDecimal(char* at, Unsigned value) noexcept {
    static_assert(std::is_same_v<Unsigned, std::uint32_t> || std::is_same_v<Unsigned, std::uint64_t>);
    if (value >= 100000) return decimal_text::WriteLongDecimal(at, value);
    const auto short_value = static_cast<std::uint32_t>(value);
    const int count = 1 + (short_value >= 10) + (short_value >= 100) + (short_value >= 1000) +
                      (short_value >= 10000);
    // The leading zeros are the word's low bytes: shifted out.
    decimal_text::Store(at, decimal_text::FiveDigitBytes(short_value) >> (8 * (5 - count)));
    return at + count;
}

// `value` (below 10^count) in exactly `count` digits, zeros in front; needs
// room for 8 bytes.
template <int count>
char* WriteDigits(char* at, std::uint32_t value) noexcept {
    static_assert(count == 2 || count == 5);
    if constexpr (count == 2)
        decimal_text::Store(at, decimal_text::PairBytes(value));
    else
        decimal_text::Store(at, decimal_text::FiveDigitBytes(value));
    return at + count;
}

}  // namespace velmora
