#pragma once

// The common field texts read quickly, and the step-by-step reader that they
// must agree with bit for bit.
//
//   ParseRealFast("-1234,56775", ',', v) -> true, v = -1234.56775 (as ParseReal)
//   ParseRealFast("1,3E+0036", ',', v)   -> false: left to ParseRealReference
//
// It takes only [spaces] [sign] digits [separator digits] [spaces] with at
// least one digit or the separator and at most 19 digits in all. Such digits
// are an integer below 10^19 < 2^64, which the step-by-step reader also holds
// exactly, so reading them as an integer skips no rounding; the one division
// by 10^k (k <= 19, an exact power) is then the same extended division the
// step-by-step reader does. The tests compare the two on many millions of
// texts.

#include <string_view>

namespace velmora {

// False, with `value` untouched, for any text outside the shape above, valid
// or not: the step-by-step reader then decides, and words any failure.
bool ParseRealFast(std::string_view text, char decimal_separator, long double& value) noexcept;

// ParseReal's steps one by one, each rounded as the rule says; ParseReal
// itself takes the fast path first.
long double ParseRealReference(std::string_view text, char decimal_separator);

}  // namespace velmora
