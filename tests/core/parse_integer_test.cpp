/*
 * Checks ParseInteger, which turns a text into a signed 32-bit integer or throws an Error that
 * quotes the text. One table holds accepted and rejected texts, and a single parameterized test
 * body picks the check by whether a row has a value. A separate test pins the message for a text
 * with blanks around it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {
namespace {

// Accepted and rejected rows side by side: `value` empty means the text
// fails with "'TEXT' is not a valid integer value".
struct IntegerCase {
    std::string text;
    // An optional rather than a marker number, since 0, -1 and both 32-bit limits are valid
    // results.
    std::optional<std::int32_t> value;
};

class ParseIntegerTable : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ParseIntegerTable, AcceptsOrRejects) {
    const IntegerCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(ParseInteger(c.text), *c.value) << "'" << c.text << "'";
        return;
    }
    try {
        // The result is kept so that a wrongly accepted text is reported with the number it gave.
        const std::int32_t got = ParseInteger(c.text);
        ADD_FAILURE() << "'" << c.text << "' gave " << got;
    } catch (const Error& e) {
        // One side is a std::string, so this compares characters; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(e.what(), "'" + c.text + "' is not a valid integer value");
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
}

constexpr std::optional<std::int32_t> kFails = std::nullopt;

// Decimal and hexadecimal texts have different limits. 4294967295 fails in decimal, but $FFFFFFFF
// fits in 32 bits and reads as -1. A minus sign then negates the pattern modulo 2^32: -$FFFFFFFF
// gives 1, while -$80000000 gives INT32_MIN again, as that pattern is its own negative.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseIntegerTable,
    ::testing::Values(
        // The examples.
        IntegerCase{"42", 42}, IntegerCase{"  42", 42}, IntegerCase{"+42", 42},
        IntegerCase{"0042", 42}, IntegerCase{"-1", -1}, IntegerCase{"-0", 0},
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", INT32_MIN},
        IntegerCase{"2147483648", kFails}, IntegerCase{"-2147483649", kFails},
        IntegerCase{"4294967295", kFails}, IntegerCase{"$1F", 31}, IntegerCase{"0x1f", 31},
        IntegerCase{"X1F", 31}, IntegerCase{"+$1f", 31}, IntegerCase{"-$10", -16},
        IntegerCase{"$100000000", kFails}, IntegerCase{"42 ", kFails}, IntegerCase{"- 5", kFails},
        IntegerCase{"1.0", kFails}, IntegerCase{"1,0", kFails}, IntegerCase{"--5", kFails},
        IntegerCase{"$", kFails}, IntegerCase{"0x", kFails}, IntegerCase{"", kFails},
        // Hexadecimal patterns read as signed; "-" negates the pattern.
        IntegerCase{"$FFFFFFFF", -1}, IntegerCase{"$80000000", INT32_MIN},
        IntegerCase{"-$FFFFFFFF", 1}, IntegerCase{"-$80000000", INT32_MIN},
        IntegerCase{"$7fffffff", INT32_MAX}, IntegerCase{"0X10", 16}, IntegerCase{"x0", 0},
        IntegerCase{"$0000000000FFFFFFFF", -1},  // leading zeros do not count
        IntegerCase{"$1FFFFFFFF", kFails}, IntegerCase{"$FG", kFails}, IntegerCase{"$ 1", kFails},
        IntegerCase{"$1 ", kFails}, IntegerCase{"0xx1", kFails}, IntegerCase{"-0x", kFails},
        IntegerCase{"$-1", kFails}, IntegerCase{"h10", kFails}, IntegerCase{"10h", kFails},
        IntegerCase{"00x10", kFails},
        // Decimal limits and the overflow steps.
        IntegerCase{"02147483647", INT32_MAX}, IntegerCase{"-000002147483648", INT32_MIN},
        IntegerCase{"21474836470", kFails}, IntegerCase{"99999999999999999999", kFails},
        IntegerCase{"2147483649", kFails}, IntegerCase{"-2147483650", kFails}, IntegerCase{"0", 0},
        IntegerCase{"+0", 0}, IntegerCase{"   -7", -7},
        // Only the space is a blank, and only before the number.
        IntegerCase{"\t1", kFails}, IntegerCase{" ", kFails}, IntegerCase{"   ", kFails},
        IntegerCase{"+", kFails}, IntegerCase{"-", kFails}, IntegerCase{"+-1", kFails},
        IntegerCase{"1e3", kFails}, IntegerCase{"１", kFails}, IntegerCase{" 12a", kFails},
        IntegerCase{"dummy", kFails}));

TEST(ParseInteger, MessageQuotesTheWholeText) {
    try {
        // Leading spaces are skipped when reading a number, yet the message must still show them,
        // along with the trailing one.
        ParseInteger("  12 x ");
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "'  12 x ' is not a valid integer value");
    }
}

}  // namespace
}  // namespace velmora
