#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "ipl/error.h"
#include "ipl/extended.h"
#include "ipl/text_rules.h"

namespace velmora {
namespace {

// The 80 bits of an extended real: sign and exponent, and the significand
// with its explicit integer bit. Compared whole, so a negative zero differs
// from a zero and every bit of a subnormal counts.
struct Bits80 {
    std::uint16_t sign_exponent;
    std::uint64_t significand;
    friend bool operator==(const Bits80&, const Bits80&) = default;
};

Bits80 BitsOf(long double value) {
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof value);
    Bits80 bits;
    std::memcpy(&bits.significand, bytes, 8);
    std::memcpy(&bits.sign_exponent, bytes + 8, 2);
    return bits;
}

void PrintTo(const Bits80& bits, std::ostream* os) {
    char text[64];
    std::snprintf(text, sizeof text, "%04X:%016llX", bits.sign_exponent,
                  static_cast<unsigned long long>(bits.significand));
    *os << text;
}

std::string RealFailure(const std::string& text) {
    return "'" + text + "' is not a valid floating point value";
}

// Accepted and rejected rows side by side; `value` empty: the text fails.
struct RealCase {
    std::string text;
    std::optional<long double> value;
    char separator = ',';
};

std::ostream& operator<<(std::ostream& os, const RealCase& c) {
    return os << "'" << c.text << "' with '" << c.separator << "'";
}

class ParseRealTable : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTable, GivesExactBitsOrFails) {
    const RealCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(BitsOf(ParseReal(c.text, c.separator)), BitsOf(*c.value));
        return;
    }
    try {
        const long double got = ParseReal(c.text, c.separator);
        ADD_FAILURE() << "gave " << static_cast<double>(got);
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), RealFailure(c.text));
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
}

constexpr std::optional<long double> kFails = std::nullopt;

// The rule's examples, with d = ",".
INSTANTIATE_TEST_SUITE_P(
    Examples, ParseRealTable,
    ::testing::Values(RealCase{"1,5", 1.5L}, RealCase{" -0,25 ", -0.25L}, RealCase{",5", 0.5L},
                      RealCase{"5,", 5.0L}, RealCase{",", 0.0L}, RealCase{"-,", -0.0L},
                      RealCase{"1E3", 1000.0L}, RealCase{"1e+3", 1000.0L},
                      RealCase{"2,5E-1", 0.25L}, RealCase{"1E", 1.0L}, RealCase{"1e-", 1.0L},
                      // m = 34, n = 37: 10^5, then 10^32.
                      RealCase{"3,4E+0038", 34.0L * 1e5L * 1e32L},
                      // n = 500: 10^20, then 10^480, each the nearest real.
                      RealCase{"1E500", 1e20L * 1e480L}, RealCase{"1E-4999", 0.0L},
                      RealCase{"1E4999", kFails}, RealCase{"1E5000", kFails},
                      RealCase{"1.5", kFails}, RealCase{"1 000,5", kFails}, RealCase{"Nan", kFails},
                      RealCase{"+Inf", kFails}, RealCase{"- 5", kFails}, RealCase{"E5", kFails},
                      RealCase{"-", kFails}, RealCase{"", kFails}));

INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ParseRealTable,
    ::testing::Values(
        // Zeros keep their sign.
        RealCase{"-0", -0.0L}, RealCase{"-0,000", -0.0L}, RealCase{"-0,0", -0.0L},
        RealCase{"0", 0.0L}, RealCase{"+0", 0.0L}, RealCase{"-0E-9999", kFails},
        RealCase{"-0E-499", -0.0L}, RealCase{"-1E-4999", -0.0L},
        // Spaces: before the sign and at the end only; no other blank.
        RealCase{"   7", 7.0L}, RealCase{"7   ", 7.0L}, RealCase{"+ 7", kFails},
        RealCase{"\t7", kFails}, RealCase{"7\t", kFails}, RealCase{" ", kFails},
        RealCase{"7 ,5", kFails}, RealCase{"1E 5", kFails}, RealCase{"1 E5", kFails},
        // Signs, separators and exponents.
        RealCase{"+,", 0.0L}, RealCase{"--1", kFails}, RealCase{"+-1", kFails},
        RealCase{"1,,5", kFails}, RealCase{"1,5,", kFails}, RealCase{",E5", 0.0L},
        RealCase{"2E+", 2.0L}, RealCase{"2e", 2.0L}, RealCase{"2E--1", kFails},
        RealCase{"2E1,5", kFails}, RealCase{"2E1E1", kFails}, RealCase{"0x10", kFails},
        RealCase{"$10", kFails}, RealCase{"Inf", kFails}, RealCase{"-Inf", kFails},
        RealCase{" Nan", kFails}, RealCase{"1d5", kFails}, RealCase{"1.000,5", kFails},
        RealCase{"1E0000000000000000000000005", 100000.0L},
        // The exponent is read while below 500.
        RealCase{"1E499", 1e19L * 1e480L}, RealCase{"1E-499", 1.0L / 1e19L / 1e480L},
        RealCase{"1E0499", 1e19L * 1e480L}, RealCase{"1E4990", kFails}, RealCase{"0E4999", 0.0L},
        RealCase{"0E5000", kFails}, RealCase{"1E-5000", kFails}, RealCase{"1E-4990", 0.0L},
        // Up to 19 significant digits m is exact, and further digits round
        // at each step.
        RealCase{"9223372036854775807", 9223372036854775807.0L},
        RealCase{"18446744073709551615", 18446744073709551615.0L},
        RealCase{"99999999999999999999", 9999999999999999999.0L * 10.0L + 9.0L},
        RealCase{"0,1", 1.0L / 10.0L}, RealCase{"0,3", 3.0L / 10.0L},
        RealCase{"123,456", 123456.0L / 1000.0L}, RealCase{"1234,56775", 123456775.0L / 100000.0L},
        RealCase{"-157,08", -15708.0L / 100.0L},
        // The three factors: n mod 32, then 32 × ((n div 32) mod 16), then
        // 512 × (n div 512); division in the same order.
        RealCase{"1E31", 1e31L}, RealCase{"1E32", 1e32L}, RealCase{"1E33", 1e1L * 1e32L},
        RealCase{"1E511", 1e31L * 1e480L}, RealCase{"1E512", 1e512L},
        RealCase{"1E545", 1e1L * 1e32L * 1e512L}, RealCase{"7E-545", 7.0L / 1e1L / 1e32L / 1e512L},
        RealCase{"1E4608", 1e4608L}, RealCase{"1E4932", 1e4L * 1e320L * 1e4608L},
        RealCase{"1,1E4932", 11.0L * 1e3L * 1e320L * 1e4608L}, RealCase{"2E4932", kFails},
        RealCase{"-2E4932", kFails}, RealCase{"1E-4931", 1.0L / 1e3L / 1e320L / 1e4608L},
        // Subnormal results, without failing.
        RealCase{"1E-4940", 1.0L / 1e12L / 1e320L / 1e4608L},
        RealCase{"-3,6E-4951", -36.0L / 1e24L / 1e320L / 1e4608L},
        RealCase{"1E-4950", 1.0L / 1e22L / 1e320L / 1e4608L}, RealCase{"1E-4952", 0.0L},
        RealCase{"-1E-4952", -0.0L},
        // Any separator: its own rules hold for ".".
        RealCase{"1.5", 1.5L, '.'}, RealCase{"1,5", kFails, '.'}, RealCase{".", 0.0L, '.'},
        RealCase{"-.5E1", -5.0L, '.'}, RealCase{"1.50000", 1.5L, '.'},
        RealCase{"1,50000", kFails, '.'}));

TEST(ParseReal, SubnormalsAndZerosAsExpected) {
    EXPECT_EQ(std::fpclassify(ParseReal("1E-4940", ',')), FP_SUBNORMAL);
    EXPECT_EQ(std::fpclassify(ParseReal("1E-4950", ',')), FP_SUBNORMAL);
    EXPECT_EQ(std::fpclassify(ParseReal("-3,6E-4951", ',')), FP_SUBNORMAL);
    EXPECT_TRUE(std::signbit(ParseReal("-3,6E-4951", ',')));
    EXPECT_EQ(std::fpclassify(ParseReal("1E-4999", ',')), FP_ZERO);
    EXPECT_FALSE(std::signbit(ParseReal("1E-4999", ',')));
    EXPECT_TRUE(std::signbit(ParseReal("-1E-4999", ',')));
    EXPECT_TRUE(std::signbit(ParseReal("-0,0", ',')));
}

// The powers of ten are the reals nearest to them: where one factor alone
// scales, the result is the correctly rounded value (glibc's strtold rounds
// correctly; the tests run in the "C" locale, whose separator is ".").
TEST(ParseReal, SingleFactorsAreTheNearestReals) {
    for (const char* text : {"1E1", "1E27", "1E28", "1E31", "1E32", "1E64", "1E96", "1E160",
                             "1E480", "1E512", "1E1024", "1E2560", "1E4096", "1E4608"}) {
        std::string c_text(text);
        c_text[1] = 'e';
        EXPECT_EQ(BitsOf(ParseReal(text, ',')), BitsOf(std::strtold(c_text.c_str(), nullptr)))
            << text;
    }
}

// -n of 5120 or more gives 0 even where the digits alone are large; one
// less still divides.
TEST(ParseReal, ScaleOf5120AndMoreGivesZero) {
    const std::string digits = "1" + std::string(4620, '0');  // k = 4621
    EXPECT_EQ(BitsOf(ParseReal("," + digits + "E-499", ',')), BitsOf(0.0L));
    EXPECT_EQ(BitsOf(ParseReal("-," + digits + "E-499", ',')), BitsOf(-0.0L));
    const long double below = ParseReal("," + digits + "E-498", ',');  // n = -5119
    EXPECT_GT(below, 0.99e-499L);
    EXPECT_LT(below, 1.01e-499L);
}

// Beyond the largest real while reading the digits fails, also when the
// scale would give 0.
TEST(ParseReal, OverflowWhileReadingDigitsFails) {
    const std::string fraction = ",1" + std::string(5200, '0');
    try {
        ParseReal(fraction, ',');
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), RealFailure(fraction));
    }
    const std::string integer = "1" + std::string(4932, '0');  // 10^4932, below the largest real
    EXPECT_TRUE(std::isfinite(ParseReal(integer, ',')));
    EXPECT_THROW(ParseReal(integer + "0", ','), Error);
    EXPECT_THROW(ParseReal(integer + "0E-4000", ','), Error);  // infinite before scaling
}

TEST(ParseReal, MessageQuotesTheWholeText) {
    try {
        ParseReal("  1.5  ", ',');
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'  1.5  ' is not a valid floating point value");
    }
    try {
        ParseReal("", ',');
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid floating point value");
    }
}

#if defined(__GLIBC__) && (defined(__x86_64__) || defined(__i386__))
// The caller's floating-point settings (x87 control word: precision,
// rounding, masks; SSE control bits) are left as they were, on success and
// on failure alike.
TEST(ParseReal, LeavesTheFloatingPointSettingsAlone) {
    std::fenv_t before;
    ASSERT_EQ(std::fegetenv(&before), 0);
    (void)ParseReal("1,5", ',');
    (void)ParseReal("1E-4950", ',');
    (void)ParseReal("1E4608", ',');
    EXPECT_THROW(ParseReal("1E4999", ','), Error);
    EXPECT_THROW(ParseReal("x", ','), Error);
    std::fenv_t after;
    ASSERT_EQ(std::fegetenv(&after), 0);
    EXPECT_EQ(after.__control_word, before.__control_word);
#if defined(__x86_64__)
    EXPECT_EQ(after.__mxcsr & ~0x3Fu, before.__mxcsr & ~0x3Fu);
#endif
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}
#endif

}  // namespace
}  // namespace velmora
