#pragma once

// The common integer texts read quickly, as ReadInteger reads them: a sign
// and decimal digits, read where they begin in a longer text, for a reader
// that finds the end of its field itself. ReadInteger reads such digits into
// a value it refuses past 2^31 - 1 (2^31 with "-"), and every value it
// refuses has a prefix it refuses in turn; so reading them whole (up to 19
// digits, exact in 64 bits) and comparing once gives what it gives.
//
//   ReadIntegerFastPrefix("-1, 400") -> {", 400", -1}
//   ReadIntegerFastPrefix("0x1F")    -> {"x1F", 0}   (not the whole field: the caller
//                                                     leaves the field to ReadInteger)
//   ReadIntegerFastPrefix("$1F")     -> {null}

#include <cstdint>

#include "ipl/digit_run.h"

namespace velmora {

// [sign] digits at `p`; nothing (end null) when no digit follows the sign,
// or the digits are more than 19 or lie outside the range.
inline PrefixRead<std::int32_t> ReadIntegerFastPrefix(const char* p, const char* end) noexcept {
    const bool negative = TakeSign(p, end);
    std::uint64_t m = 0;
    int digits = 0;
    p = ReadDigitRun(p, end, m, digits, 19);
    if (digits == 0 || digits > 19) return {};
    if (m > (negative ? 2147483648u : 2147483647u)) return {};
    // Two's-complement negation of the pattern, in unsigned arithmetic.
    auto bits = static_cast<std::uint32_t>(m);
    if (negative) bits = 0u - bits;
    return {p, static_cast<std::int32_t>(bits)};
}

}  // namespace velmora
