#include "parse_real_fast.h"

#include <cstdint>

#include "ipl/extended.h"
#include "powers_of_ten.h"

namespace velmora {

namespace {

constexpr int kMaxExactDigits = 19;  // 10^19 - 1 < 2^64

const char* SkipSpaces(const char* p, const char* end) noexcept {
    while (p < end && *p == ' ') ++p;
    return p;
}

// Reads decimal digits into `m` (wrapping past 19 digits, which the caller
// then refuses).
const char* ReadDigits(const char* p, const char* end, std::uint64_t& m) noexcept {
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        m = m * 10 + static_cast<unsigned>(*p - '0');
        ++p;
    }
    return p;
}

}  // namespace

bool ParseRealFast(std::string_view text, char decimal_separator, long double& value) noexcept {
    const char* p = text.data();
    const char* const end = p + text.size();
    p = SkipSpaces(p, end);
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    std::uint64_t m = 0;
    const char* const integer_begin = p;
    p = ReadDigits(p, end, m);
    const auto integer_digits = p - integer_begin;
    long fraction_digits = 0;
    bool separator = false;
    if (p < end && *p == decimal_separator) {
        separator = true;
        const char* const fraction_begin = ++p;
        p = ReadDigits(p, end, m);
        fraction_digits = p - fraction_begin;
    }
    if (integer_digits == 0 && !separator) return false;
    if (integer_digits + fraction_digits > kMaxExactDigits) return false;
    if (SkipSpaces(p, end) != end) return false;  // an exponent, or no number

    long double v = static_cast<long double>(m);  // exact: m < 2^64
    if (fraction_digits > 0) v = v / kPowersOfTen[static_cast<std::size_t>(fraction_digits)];
    value = negative ? -v : v;
    return true;
}

}  // namespace velmora
