#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>

#include "ipl/error.h"
#include "ipl/extended.h"
#include "ipl/text_rules.h"
#include "support/row_name.h"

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

// Accepted and rejected rows side by side: a rejected row has no value and
// says which rule the text breaks; its message is always the text quoted.
struct RealCase {
    std::string text;
    std::optional<long double> value;
    const char* why = "";
    char separator = ',';
};

RealCase Reads(std::string text, long double value) { return {std::move(text), value}; }
RealCase Fails(std::string text, const char* why) { return {std::move(text), std::nullopt, why}; }
RealCase ReadsWithDot(std::string text, long double value) { return {std::move(text), value, "", '.'}; }
RealCase FailsWithDot(std::string text, const char* why) {
    return {std::move(text), std::nullopt, why, '.'};
}

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << "'" << c.text << "' with '" << c.separator << "'";
    if (!c.value) *os << " fails: " << c.why;
}

std::string RealCaseName(const ::testing::TestParamInfo<RealCase>& info) {
    return testing::NameOfText(info.param.text) + (info.param.separator == '.' ? "_WithDot" : "") +
           (info.param.value ? "" : "_Fails");
}

class ParseRealTable : public ::testing::TestWithParam<RealCase> {};

TEST_P(ParseRealTable, GivesExactBitsOrFails) {
    const RealCase& c = GetParam();
    const std::optional<long double> read = ReadReal(c.text, c.separator);
    if (c.value) {
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(BitsOf(*read), BitsOf(*c.value));
        EXPECT_EQ(BitsOf(ParseReal(c.text, c.separator)), BitsOf(*c.value));
        return;
    }
    EXPECT_FALSE(read.has_value()) << "gave " << static_cast<double>(*read);
    try {
        const long double got = ParseReal(c.text, c.separator);
        ADD_FAILURE() << "gave " << static_cast<double>(got);
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), RealFailure(c.text));
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
}

// clang-format off
// The rule's examples, with d = ",".
INSTANTIATE_TEST_SUITE_P(Examples, ParseRealTable, ::testing::Values(
    Reads("1,5",        1.5L),
    Reads(" -0,25 ",    -0.25L),
    Reads(",5",         0.5L),
    Reads("5,",         5.0L),
    Reads(",",          0.0L),
    Reads("-,",         -0.0L),
    Reads("1E3",        1000.0L),
    Reads("1e+3",       1000.0L),
    Reads("2,5E-1",     0.25L),
    Reads("1E",         1.0L),
    Reads("1e-",        1.0L),
    Reads("3,4E+0038",  34.0L * 1e5L * 1e32L),      // m = 34, n = 37: 10^5, then 10^32
    Reads("1E500",      1e20L * 1e480L),            // n = 500: 10^20, then 10^480
    Reads("1E-4999",    0.0L),
    Fails("1E4999",     "beyond the largest real"),
    Fails("1E5000",     "a digit left unread: the exponent stops at 500"),
    Fails("1.5",        "\".\" is not the separator"),
    Fails("1 000,5",    "a blank inside the number"),
    Fails("Nan",        "a word"),
    Fails("+Inf",       "a word"),
    Fails("- 5",        "a blank after the sign"),
    Fails("E5",         "no digit and no separator before the exponent"),
    Fails("-",          "a sign alone"),
    Fails("",           "nothing")
), RealCaseName);

INSTANTIATE_TEST_SUITE_P(EdgeCases, ParseRealTable, ::testing::Values(
    // Zeros keep their sign.
    Reads("-0",                 -0.0L),
    Reads("-0,000",             -0.0L),
    Reads("-0,0",               -0.0L),
    Reads("0",                  0.0L),
    Reads("+0",                 0.0L),
    Fails("-0E-9999",           "a digit left unread: the exponent stops at 500"),
    Reads("-0E-499",            -0.0L),
    Reads("-1E-4999",           -0.0L),
    // Spaces: before the sign and at the end only; no other blank.
    Reads("   7",               7.0L),
    Reads("7   ",               7.0L),
    Fails("+ 7",                "a blank after the sign"),
    Fails("\t7",                "a tab is no space"),
    Fails("7\t",                "a tab is no space"),
    Fails(" ",                  "no digit"),
    Fails("7 ,5",               "a blank before the separator"),
    Fails("1E 5",               "a blank after the exponent mark"),
    Fails("1 E5",               "a blank before the exponent mark"),
    // Signs, separators and exponents.
    Reads("+,",                 0.0L),
    Fails("--1",                "two signs"),
    Fails("+-1",                "two signs"),
    Fails("1,,5",               "two separators"),
    Fails("1,5,",               "two separators"),
    Reads(",E5",                0.0L),
    Reads("2E+",                2.0L),
    Reads("2e",                 2.0L),
    Fails("2E--1",              "two exponent signs"),
    Fails("2E1,5",              "a separator in the exponent"),
    Fails("2E1E1",              "two exponents"),
    Fails("0x10",               "hexadecimal"),
    Fails("$10",                "hexadecimal"),
    Fails("Inf",                "a word"),
    Fails("-Inf",               "a word"),
    Fails(" Nan",               "a word"),
    Fails("1.000,5",            "a thousands separator"),
    Reads("1E0000000000000000000000005", 100000.0L),
    // The bytes next to those the rule looks at are nothing to it.
    Fails("1:5",                "\":\" is no digit"),
    Fails("1/5",                "\"/\" is no digit"),
    Fails("1,5:",               "\":\" is no digit"),
    Fails("/,5",                "\"/\" is no digit"),
    Fails("1E:",                "\":\" is no exponent digit"),
    Fails("1E/1",               "\"/\" is no exponent digit"),
    Fails("1d5",                "\"d\" is no exponent mark"),
    Fails("1D5",                "\"D\" is no exponent mark"),
    Fails("1f5",                "\"f\" is no exponent mark"),
    Fails("1F5",                "\"F\" is no exponent mark"),
    Fails("*1",                 "\"*\" is no sign"),
    Fails("1E*1",               "\"*\" is no exponent sign"),
    // The exponent is read while below 500.
    Reads("1E499",              1e19L * 1e480L),
    Reads("1E-499",             1.0L / 1e19L / 1e480L),
    Reads("1E0499",             1e19L * 1e480L),
    Fails("1E4990",             "a digit left unread: the exponent stops at 500"),
    Reads("0E4999",             0.0L),
    Fails("0E5000",             "a digit left unread: the exponent stops at 500"),
    Fails("1E-5000",            "a digit left unread: the exponent stops at 500"),
    Reads("1E-4990",            0.0L),
    // Up to 19 significant digits m is exact, and further digits round at
    // each step.
    Reads("9223372036854775807",  9223372036854775807.0L),
    Reads("18446744073709551615", 18446744073709551615.0L),
    Reads("99999999999999999999", 9999999999999999999.0L * 10.0L + 9.0L),
    Reads("0,1",                1.0L / 10.0L),
    Reads("0,3",                3.0L / 10.0L),
    Reads("123,456",            123456.0L / 1000.0L),
    Reads("1234,56775",         123456775.0L / 100000.0L),
    Reads("-157,08",            -15708.0L / 100.0L),
    // The three factors: n mod 32, then 32 × ((n div 32) mod 16), then
    // 512 × (n div 512); division in the same order.
    Reads("1E31",               1e31L),
    Reads("1E32",               1e32L),
    Reads("1E33",               1e1L * 1e32L),
    Reads("1E511",              1e31L * 1e480L),
    Reads("1E512",              1e512L),
    Reads("1E545",              1e1L * 1e32L * 1e512L),
    Reads("7E-545",             7.0L / 1e1L / 1e32L / 1e512L),
    Reads("1E4608",             1e4608L),
    Reads("1E4932",             1e4L * 1e320L * 1e4608L),
    Reads("1,1E4932",           11.0L * 1e3L * 1e320L * 1e4608L),
    Fails("2E4932",             "beyond the largest real"),
    Fails("-2E4932",            "beyond the largest real"),
    Reads("1E-4931",            1.0L / 1e3L / 1e320L / 1e4608L),
    // Subnormal results, without failing.
    Reads("1E-4940",            1.0L / 1e12L / 1e320L / 1e4608L),
    Reads("-3,6E-4951",         -36.0L / 1e24L / 1e320L / 1e4608L),
    Reads("1E-4950",            1.0L / 1e22L / 1e320L / 1e4608L),
    Reads("1E-4952",            0.0L),
    Reads("-1E-4952",           -0.0L),
    // Any separator: its own rules hold for ".".
    ReadsWithDot("1.5",         1.5L),
    FailsWithDot("1,5",         "\",\" is not the separator"),
    ReadsWithDot(".",           0.0L),
    ReadsWithDot("-.5E1",       -5.0L),
    ReadsWithDot("1.50000",     1.5L),
    FailsWithDot("1,50000",     "\",\" is not the separator")
), RealCaseName);
// clang-format on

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
