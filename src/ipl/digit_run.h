#pragma once

// Runs of decimal digits read eight bytes at a time, for the fast readers of
// numbers: most of a listing's numbers are a few digits before the point and
// five after it, and a digit a step would be their slowest part.
//
//   ReadDigitRun("2181.41284", ...) -> m = 2181, 4 digits, stops at "."

#include <bit>
#include <cstdint>
#include <cstring>

namespace velmora {

static_assert(std::endian::native == std::endian::little,
              "the digit runs are read as little-endian words");

// What a prefix reader found: the first byte after the number with its
// value, or `end` null when no number of the reader's shape starts there.
template <typename T>
struct PrefixRead {
    const char* end = nullptr;
    T value{};
};

inline constexpr std::uint64_t kDecimalScales[9] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The number that eight digit values (each 0 to 9, one a byte, the first
// digit in the lowest byte) make.
inline std::uint64_t EightDigits(std::uint64_t v) noexcept {
    constexpr std::uint64_t kMask = 0x000000FF000000FFull;
    constexpr std::uint64_t kHundreds = 100 + (1000000ull << 32);
    constexpr std::uint64_t kOnes = 1 + (10000ull << 32);
    v = v * 10 + (v >> 8);  // pairs of digits
    return (((v & kMask) * kHundreds) + (((v >> 16) & kMask) * kOnes)) >> 32;
}

// One optional sign at `p`, stepped over; true when it is "-".
inline bool TakeSign(const char*& p, const char* end) noexcept {
    if (p == end || (*p != '+' && *p != '-')) return false;
    return *p++ == '-';
}

// Reads the digits from `p` on into `m` (m = m × 10^n + the n digits) and
// adds their count to `digits`. Stops as soon as the count passes `most`:
// the caller then refuses the number, and `m` is no longer its digits.
// Returns the first byte after the digits read.
inline const char* ReadDigitRun(const char* p, const char* end, std::uint64_t& m, int& digits,
                                int most) noexcept {
    constexpr std::uint64_t kZeros = 0x3030303030303030ull;
    while (end - p >= 8) {
        std::uint64_t bytes;
        std::memcpy(&bytes, p, 8);
        // A byte's top bit is set unless it lies in '0'..'9'. Carries and
        // borrows run only from a byte that is no digit towards the later
        // bytes, so the lowest marked byte is the first that is no digit.
        const std::uint64_t others =
            ((bytes + 0x4646464646464646ull) | (bytes - kZeros)) & 0x8080808080808080ull;
        const int n = others == 0 ? 8 : std::countr_zero(others) / 8;
        if (n == 0) return p;
        digits += n;
        if (digits > most) return p + n;
        // The n digits moved to the top, zeros (leading digits 0) below.
        const std::uint64_t values = (bytes - kZeros) << (8 * (8 - n));
        m = m * kDecimalScales[n] + EightDigits(values);
        p += n;
        if (n < 8) return p;
    }
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        if (++digits > most) return p + 1;
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

}  // namespace velmora
