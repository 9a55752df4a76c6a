#pragma once

// The listing's two real forms written at `at` (room for
// kMaxListingRealLength bytes), returning their end, for a line built in
// one buffer; the room after the end may be overwritten:
//   WriteFixedSingle(at, bits)   AppendFixed(value, 4, 5)'s text
//   WriteFixedAngle(at, bits)    AppendFixed(value × -100, 4, 2)'s text
// (ipl/number_format.h). Inline: a listing writes seven of them a line, and
// nearly all take the few integer steps below.

#include <bit>
#include <cstddef>
#include <cstdint>

#include "ipl/decimal_text.h"

namespace velmora {

inline constexpr std::size_t kMaxListingRealLength = 48;

// The step-by-step rule's text of `value` with `decimals` decimals, padded
// to the listing's width, for the values the integer steps do not cover.
char* WriteFixedReference(char* at, long double value, int decimals) noexcept;

namespace fixed_single {

// A single's magnitude as significand × 2^exponent (exact for finite values;
// infinities and NaNs have the exponent field 255).
struct SingleParts {
    std::uint32_t significand;
    int exponent;
    int biased;  // the exponent field
};

inline SingleParts SplitSingle(std::uint32_t bits) noexcept {
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    const std::uint32_t fraction = bits & 0x7FFFFF;
    if (biased == 0) return {fraction, -149, 0};  // subnormal or zero
    return {fraction | 0x800000, biased - 150, biased};
}

// Writes significand × 2^exponent (significand below 2^31, the value below
// 10^18) with `decimals` decimals, halves rounded away from zero: the exact
// decimal expansion, which the step-by-step rule also gives in this range.
// The text goes straight to `at`, front to back.
template <int decimals>
char* WriteExactFixed(char* at, bool negative, std::uint64_t significand, int exponent) noexcept {
    constexpr std::uint32_t unit = decimals == 5 ? 100000 : 100;
    static_assert(decimals == 5 || decimals == 2);
    std::uint64_t integer = 0;
    std::uint32_t fraction = 0;
    if (exponent >= 0) {
        integer = significand << exponent;
    } else if (-exponent < 50) {
        // The part below the point times 10^decimals, rounded half up: below
        // 2^48, and 0 from a shift of 49 on (the last decimal's half is not
        // reached). A carry out of the fraction goes into the integer.
        const int shift = -exponent;
        integer = significand >> shift;
        const std::uint64_t rest = significand & ((std::uint64_t{1} << shift) - 1);
        fraction = static_cast<std::uint32_t>((rest * unit + (std::uint64_t{1} << (shift - 1))) >> shift);
        if (fraction == unit) {
            ++integer;
            fraction = 0;
        }
    }
    *at = '-';
    at += negative;
    at = WriteDecimal(at, integer);
    *at++ = '.';
    return WriteDigits<decimals>(at, fraction);
}

// Exponent fields below these keep the written value under 10^18:
// |value| < 2^59 with 5 decimals, |value × 100| < 2^53 × 100 for angles.
inline constexpr int kFastPositionLimit = 127 + 59;
inline constexpr int kFastAngleLimit = 127 + 53;

inline long double WidenSingle(std::uint32_t bits) noexcept { return std::bit_cast<float>(bits); }

}  // namespace fixed_single

inline char* WriteFixedSingle(char* at, std::uint32_t bits) noexcept {
    using namespace fixed_single;
    const SingleParts parts = SplitSingle(bits);
    if (parts.biased >= kFastPositionLimit) [[unlikely]]
        return WriteFixedReference(at, WidenSingle(bits), 5);
    return WriteExactFixed<5>(at, (bits >> 31) != 0, parts.significand, parts.exponent);
}

inline char* WriteFixedAngle(char* at, std::uint32_t bits) noexcept {
    using namespace fixed_single;
    const SingleParts parts = SplitSingle(bits);
    if (parts.biased >= kFastAngleLimit) [[unlikely]]
        return WriteFixedReference(at, WidenSingle(bits) * -100.0L, 2);
    // Times -100: the sign flips, zeros included.
    return WriteExactFixed<2>(at, (bits >> 31) == 0, std::uint64_t{parts.significand} * 100, parts.exponent);
}

}  // namespace velmora
