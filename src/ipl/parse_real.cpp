// ParseReal, step by step as the rule is written. This is the reference: a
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

#include "error.h"
#include "extended.h"
#include "parse_real_fast.h"
#include "text_rules.h"

namespace velmora {

namespace {

// The reals nearest to the powers of ten (g++ rounds long double literals
// correctly). 10^0 .. 10^31:
constexpr long double kPowers1[32] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                      1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L,
                                      1e16L, 1e17L, 1e18L, 1e19L, 1e20L, 1e21L, 1e22L, 1e23L,
                                      1e24L, 1e25L, 1e26L, 1e27L, 1e28L, 1e29L, 1e30L, 1e31L};
// 10^(32 j), j = 0 .. 15:
constexpr long double kPowers32[16] = {1e0L,   1e32L,  1e64L,  1e96L,  1e128L, 1e160L,
                                       1e192L, 1e224L, 1e256L, 1e288L, 1e320L, 1e352L,
                                       1e384L, 1e416L, 1e448L, 1e480L};
// 10^(512 q), q = 0 .. 9 (n is at most 4999 above 0 and below 5120 beneath):
constexpr long double kPowers512[10] = {1e0L,    1e512L,  1e1024L, 1e1536L, 1e2048L,
                                        1e2560L, 1e3072L, 1e3584L, 1e4096L, 1e4608L};

// Step 8: -n of 5120 or more gives 0.
constexpr std::int64_t kZeroScale = 5120;
// Step 6: exponent digits are read while the exponent is below this.
constexpr int kExponentLimit = 500;

[[noreturn]] void FailReal(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 40);
    message.append("'").append(text).append("' is not a valid floating point value");
    throw Error(message);
}

bool IsDigit(char byte) noexcept { return byte >= '0' && byte <= '9'; }

}  // namespace

long double ParseRealReference(std::string_view text, char decimal_separator) {
    const std::size_t size = text.size();
    std::size_t pos = 0;

    // 1. Skip spaces (byte 32 only).
    while (pos < size && text[pos] == ' ') ++pos;

    // 2. One optional sign.
    bool negative = false;
    if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }

    // 3. Integer digits: m = m × 10 + digit, each operation rounded.
    long double m = 0.0L;
    bool read_something = false;
    while (pos < size && IsDigit(text[pos])) {
        m = m * 10.0L;
        m = m + static_cast<long double>(text[pos] - '0');
        read_something = true;
        ++pos;
    }

    // 4. The separator and the fraction digits, into m the same way.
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

    // 5. Neither a digit nor the separator.
    if (!read_something) FailReal(text);

    // 6. The exponent, read while below 500; no digit means 0.
    std::int64_t e = 0;
    if (pos < size && (text[pos] == 'E' || text[pos] == 'e')) {
        ++pos;
        bool exponent_negative = false;
        if (pos < size && (text[pos] == '+' || text[pos] == '-')) {
            exponent_negative = text[pos] == '-';
            ++pos;
        }
        while (pos < size && IsDigit(text[pos]) && e < kExponentLimit) {
            e = e * 10 + (text[pos] - '0');
            ++pos;
        }
        if (exponent_negative) e = -e;
    }

    // 7. Trailing spaces; anything else left (unread exponent digits too) fails.
    while (pos < size && text[pos] == ' ') ++pos;
    if (pos < size) FailReal(text);

    // 10, for steps 3 and 4: an infinite m went beyond the largest real.
    bool overflow = std::isinf(m);

    // 8. Scale by 10^n with three factors.
    const std::int64_t n = e - k;
    if (n > 0) {
        m = m * kPowers1[n % 32];
        if ((n / 32) % 16 != 0) m = m * kPowers32[(n / 32) % 16];
        if (n / 512 != 0) m = m * kPowers512[n / 512];
    } else if (n < 0) {
        const std::int64_t a = -n;
        if (a >= kZeroScale) {
            m = 0.0L;
        } else {
            m = m / kPowers1[a % 32];
            if ((a / 32) % 16 != 0) m = m / kPowers32[(a / 32) % 16];
            if (a / 512 != 0) m = m / kPowers512[a / 512];
        }
    }
    overflow = overflow || std::isinf(m);

    // 9. The sign, also of a zero.
    if (negative) m = -m;

    // 10.
    if (overflow) FailReal(text);
    return m;
}

// The plain decimals that fill a listing take the fast path, proven equal to
// the steps above; everything else, and every failure, takes the steps.
long double ParseReal(std::string_view text, char decimal_separator) {
    long double value;
    if (ParseRealFast(text, decimal_separator, value)) return value;
    return ParseRealReference(text, decimal_separator);
}

}  // namespace velmora
