#pragma once

// The common field texts read quickly, bit for bit as ReadReal (the
// step-by-step reader) reads them.
//
//   ParseRealFast("-1234,56775", ',', v) -> true, v = -1234.56775 (as ReadReal)
//   ParseRealFast("1,3E+0036", ',', v)   -> false: left to ReadReal
//
// It takes only [spaces] [sign] digits [separator digits] [spaces] with at
// least one digit or the separator and at most 19 digits in all. Such digits
// are an integer below 10^19 < 2^64, which the step-by-step reader also holds
// exactly, so reading them as an integer skips no rounding; the one division
// by 10^k (k <= 19, an exact power) is then the same extended division the
// step-by-step reader does. The tests compare the two on many millions of
// texts. Alone it is hardly quicker than ParseReal (the x87 steps are cheap);
// it pays off inside the record-line reader, which also skips splitting and
// replacing into buffers.

#include <string_view>

namespace velmora {

// False, with `value` untouched, for any text outside the shape above, valid
// or not: the step-by-step reader then decides.
bool ParseRealFast(std::string_view text, char decimal_separator, long double& value) noexcept;

}  // namespace velmora
