#pragma once

// The number rules with which the listing is written.
//
//   FormatUnsigned(0xFFFFFFFF)            -> "4294967295"
//   FormatFixed(2.5, 4, 5)                -> "2.50000"
//   FormatFixed(-0.0, 4, 5)               -> "-0.00000"
//   FormatFixed(0.015625, 4, 5)           -> "0.01563"   (halves away from zero)
//   FormatFixed(9.999996185302734375,4,5) -> "10.00000"
//   FormatFixed(0x1p120, 4, 5)            -> " 1.3E+0036"
//   FormatFixed(NaN, 4, 5)                -> " Nan"

#include <cstddef>
#include <cstdint>
#include <string>

#include "ipl/decimal_text.h"
#include "ipl/extended.h"
#include "ipl/fixed_single.h"

namespace velmora {

std::string FormatUnsigned(std::uint32_t value);
void AppendUnsigned(std::string& out, std::uint32_t value);
// Writes at most 10 bytes at `at` (some after the digits may be
// overwritten) and returns the digits' end.
inline char* WriteUnsigned(char* at, std::uint32_t value) noexcept {
    return WriteDecimal(at, value);
}

inline constexpr int kMaxDecimals = 18;

// Fixed-point text with `decimals` decimals (0 to kMaxDecimals), right-aligned
// in `width`, computed step by step in extended precision; exponent form from
// 2^120 up. The value must not be a signalling NaN. This is the reference that
// the two fast forms below are proven against.
std::string FormatFixed(long double value, int width, int decimals);
void AppendFixed(std::string& out, long double value, int width, int decimals);

// The listing's two real forms, from a single's bit pattern:
//   AppendFixedSingle: AppendFixed(value, 4, 5)
//   AppendFixedAngle:  AppendFixed(value × -100, 4, 2)
// Below 10^18 the step-by-step rule gives the value's exact decimal expansion
// rounded half away from zero, which integers compute directly; larger values
// take the rule's own steps, which round none of their digits there, and
// infinities and NaNs the rule itself. The text is the reference's
// for every one of the 2^32 bit patterns (the exhaustive tests check them all);
// a signalling NaN is written as a quiet one would be.
void AppendFixedSingle(std::string& out, std::uint32_t bits);
void AppendFixedAngle(std::string& out, std::uint32_t bits);

// The same texts written into a line's buffer: WriteFixedSingle and
// WriteFixedAngle (ipl/fixed_single.h).

}  // namespace velmora
