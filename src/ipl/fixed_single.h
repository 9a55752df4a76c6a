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
// to the listing's width, for the values the integer steps do not cover:
// infinities and NaNs, and (WriteLargeFixed) finite values from 10^17 on,
// whose ilogb the caller gives as `exponent`.
char* WriteFixedReference(char* at, long double value, int decimals) noexcept;
char* WriteLargeFixed(char* at, long double value, int exponent, int decimals) noexcept;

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

// significand × 2^exponent with `unit` = 10^decimals decimals, halves
// rounded away from zero: its integer part, and the part below the point
// times `unit` (a carry out of it goes into the integer). `Product` holds
// significand × unit; from a shift of `zero_shift` on that product is below
// half of 2^shift, and every decimal is 0.
struct FixedParts {
    std::uint64_t integer = 0;
    std::uint64_t fraction = 0;
};

template <typename Product, int zero_shift>
FixedParts SplitFixed(std::uint64_t significand, int exponent, std::uint64_t unit) noexcept {
    FixedParts parts;
    if (exponent >= 0) {
        parts.integer = significand << exponent;
    } else if (-exponent < zero_shift) {
        const int shift = -exponent;
        parts.integer = shift >= 64 ? 0 : significand >> shift;
        const Product rest = Product{significand} & ((Product{1} << shift) - 1);
        parts.fraction = static_cast<std::uint64_t>((rest * unit + (Product{1} << (shift - 1))) >> shift);
        if (parts.fraction == unit) {
            ++parts.integer;
            parts.fraction = 0;
        }
    }
    return parts;
}

// Writes significand × 2^exponent (significand below 2^31, the value below
// 10^18) with `decimals` decimals: the exact decimal expansion, which the
// step-by-step rule also gives in this range. The text goes straight to
// `at`, front to back. Inline always: this is most of a listing's work, and
// the compiler's own choice, a call, cost a tenth of to-text's time.
template <int decimals>
[[gnu::always_inline]] inline char* WriteExactFixed(char* at, bool negative, std::uint64_t significand, int exponent) noexcept {
    static_assert(decimals == 5 || decimals == 2);
    // significand × 10^5 is below 2^48.
    const FixedParts parts = SplitFixed<std::uint64_t, 50>(significand, exponent, decimals == 5 ? 100000 : 100);
    *at = '-';
    at += negative;
    at = WriteDecimal(at, parts.integer);
    *at++ = '.';
    return WriteDigits<decimals>(at, static_cast<std::uint32_t>(parts.fraction));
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
    if (parts.biased >= kFastPositionLimit) [[unlikely]] {
        if (parts.biased == 255) return WriteFixedReference(at, WidenSingle(bits), 5);
        return WriteLargeFixed(at, WidenSingle(bits), parts.biased - 127, 5);
    }
    return WriteExactFixed<5>(at, (bits >> 31) != 0, parts.significand, parts.exponent);
}

inline char* WriteFixedAngle(char* at, std::uint32_t bits) noexcept {
    using namespace fixed_single;
    const SingleParts parts = SplitSingle(bits);
    if (parts.biased >= kFastAngleLimit) [[unlikely]] {
        const long double value = WidenSingle(bits) * -100.0L;
        if (parts.biased == 255) return WriteFixedReference(at, value, 2);
        // significand × 100 lies in [2^29.6, 2^30.6).
        const int exponent = parts.exponent + 29 + (std::uint64_t{parts.significand} * 100 >= (1u << 30));
        return WriteLargeFixed(at, value, exponent, 2);
    }
    // Times -100: the sign flips, zeros included.
    return WriteExactFixed<2>(at, (bits >> 31) == 0, std::uint64_t{parts.significand} * 100, parts.exponent);
}

}  // namespace velmora
