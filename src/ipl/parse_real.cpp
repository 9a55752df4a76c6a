// ReadReal, step by step as the rule is written. This is the reference: a
// faster reader must give the same bits for every text, failures included.
//
// Every operation on a real is one `long double` operation, rounded to
// nearest at the x87's 64-bit significand. Nothing reads or changes the
// floating-point environment or the locale: overflow is seen as an infinite
// value, which round-to-nearest gives exactly when the result goes beyond the
// largest finite real.

#include <cmath>
#include <cstdint>
#include <string>

#include "ipl/error.h"
#include "ipl/extended.h"
#include "number_text.h"
#include "powers_of_ten.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// A scale of 10^-5120 or below gives 0.
constexpr std::int64_t kZeroScale = 5120;
// Exponent digits are read while the exponent is below this.
constexpr int kExponentLimit = 500;

bool IsDigit(char byte) noexcept { return byte >= '0' && byte <= '9'; }

}  // namespace

std::string NotARealMessage(std::string_view text) { return NotAValueMessage(text, "floating point"); }

long double ParseReal(std::string_view text, char decimal_separator) {
    if (const std::optional<long double> value = ReadReal(text, decimal_separator)) return *value;
    throw Error(NotARealMessage(text));
}

std::optional<long double> ReadReal(std::string_view text, char decimal_separator) noexcept {
    const std::size_t size = text.size();
    std::size_t pos = 0;
    SkipSpaces(text, pos);
    const bool negative = ReadSign(text, pos);

    // Integer digits: m = m × 10 + digit, each operation rounded.
    long double m = 0.0L;
    bool read_something = false;
    while (pos < size && IsDigit(text[pos])) {
        m = m * 10.0L;
        m = m + static_cast<long double>(text[pos] - '0');
        read_something = true;
        ++pos;
    }

    // The separator and the fraction digits, into m the same way.
    std::int64_t k = 0;
    if (pos < size && text[pos] == decimal_separator) {
        ++pos;
        read_something = true;
        while (pos < size && IsDigit(text[pos])) {
            m = m * 10.0L;
            m = m + static_cast<long double>(text[pos] - '0');
            ++k;
            ++pos;
        }
    }

    // Neither a digit nor the separator.
    if (!read_something) return std::nullopt;

    // The exponent, read while below 500; no digit means 0.
    std::int64_t e = 0;
    if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        const bool exponent_negative = ReadSign(text, pos);
        while (pos < size && IsDigit(text[pos]) && e < kExponentLimit) {
            e = e * 10 + (text[pos] - '0');
            ++pos;
        }
        if (exponent_negative) e = -e;
    }

    // Trailing spaces; anything else left (unread exponent digits too) fails.
    SkipSpaces(text, pos);
    if (pos < size) return std::nullopt;

    // An infinite m went beyond the largest real while reading the digits.
    bool overflow = std::isinf(m);

    // Scale by 10^n with three factors.
    const std::int64_t n = e - k;
    if (n > 0) {
        m = m * kPowersOfTen[n % 32];
        if ((n / 32) % 16 != 0) m = m * kPowersOfTenBy32[(n / 32) % 16];
        if (n / 512 != 0) m = m * kPowersOfTenBy32[16 * (n / 512)];
    } else if (n < 0) {
        const std::int64_t a = -n;
        if (a >= kZeroScale) {
            m = 0.0L;
        } else {
            m = m / kPowersOfTen[a % 32];
            if ((a / 32) % 16 != 0) m = m / kPowersOfTenBy32[(a / 32) % 16];
            if (a / 512 != 0) m = m / kPowersOfTenBy32[16 * (a / 512)];
        }
    }
    overflow = overflow || std::isinf(m);

    // The sign, also of a zero.
    if (negative) m = -m;

    if (overflow) return std::nullopt;
    return m;
}

}  // namespace velmora
