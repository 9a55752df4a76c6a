#pragma once

// The common field texts read quickly, bit for bit as ReadReal (the
// step-by-step reader) reads them.
//
//   ReadRealFast("-1234,56775", ',') -> -1234.56775 (as ReadReal)
//   ReadRealFast("1,3E+0036", ',')   -> nothing: left to ReadReal
//
// It takes only [spaces] [sign] digits [separator digits] [spaces] with at
// least one digit or the separator and at most 19 digits in all. Such digits
// are an integer below 10^19 < 2^64, which the step-by-step reader also holds
// exactly, so reading them as an integer skips no rounding; the one division
// by 10^k (k <= 19, an exact power) is then the same extended division the
// step-by-step reader does. The tests compare the two on many millions of
// texts. Alone it is hardly quicker than ReadReal (the x87 steps are cheap);
// it pays off inside the record-line reader, which also skips splitting and
// replacing into buffers.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "ipl/digit_run.h"
#include "ipl/extended.h"
#include "ipl/powers_of_ten.h"

namespace velmora {

// Nothing for any text outside the shape above, valid or not: the
// step-by-step reader then decides.
std::optional<long double> ReadRealFast(std::string_view text, char decimal_separator) noexcept;

// A real field of a record line (at most kMaxQuickRealField bytes) as the
// line rules read it: every "." made
// kListingDecimalSeparator, then ReadRealFast, else ReadReal. Nothing when
// it is no real, or longer: the step-by-step line reader then decides and
// words the failure.
inline constexpr std::size_t kMaxQuickRealField = 64;
std::optional<long double> ReadRealFieldQuickly(std::string_view field) noexcept;

// The same shape without the spaces, read where it begins in a longer text,
// for a reader that finds the end of its field itself: [sign] digits
// [separator digits] from `p`. ReadRealFast is this between spaces.
//
//   ReadRealFastPrefix("-20.25000, 13", '.') -> {", 13", -20.25}
//   ReadRealFastPrefix("1e5", '.')           -> {"e5", 1}
//   ReadRealFastPrefix("x", '.')             -> {null}
inline PrefixRead<long double> ReadRealFastPrefix(const char* p, const char* end,
                                                  char decimal_separator) noexcept {
    constexpr int kMaxExactDigits = 19;  // 10^19 - 1 < 2^64
    const bool negative = TakeSign(p, end);
    std::uint64_t m = 0;
    int digits = 0;
    p = ReadDigitRun(p, end, m, digits, kMaxExactDigits);
    const int integer_digits = digits;
    bool separator = false;
    if (digits <= kMaxExactDigits && p < end && *p == decimal_separator) {
        separator = true;
        p = ReadDigitRun(p + 1, end, m, digits, kMaxExactDigits);
    }
    if (digits > kMaxExactDigits || (integer_digits == 0 && !separator)) return {};

    const int fraction_digits = digits - integer_digits;
    long double v = static_cast<long double>(m);  // exact: m < 2^64
    if (fraction_digits > 0) v = v / kPowersOfTen[static_cast<std::size_t>(fraction_digits)];
    return {p, negative ? -v : v};
}

}  // namespace velmora
