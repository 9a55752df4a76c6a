/*
 * Checks the reading of 32-bit integers from text, in decimal or in hexadecimal after a prefix.
 * Every row of the table goes through both entry points: ReadInteger, which answers with an
 * optional, and ParseInteger, which returns the value or throws. They must agree on which texts
 * are numbers, and the thrown message must quote the text in full.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// Accepted and rejected rows side by side: a rejected row has no value and
// says which rule the text breaks; its message is always the text quoted,
// "'TEXT' is not a valid integer value".
struct IntegerCase {
    std::string text;
    // Empty for a text that must be rejected; this alone decides which half of the test runs.
    std::optional<std::int32_t> value;
    // Only printed when a row fails. It is never compared, since the error message does not name
    // the broken rule.
    const char* why = "";
};

// Reads and Fails build the two kinds of row, so that a row has either a value or a reason and
// never both.
IntegerCase Reads(std::string text, std::int32_t value) { return {std::move(text), value}; }
IntegerCase Fails(std::string text, const char* why) { return {std::move(text), std::nullopt, why}; }

// Shows the text in quotes, which makes leading and trailing blanks visible in a failure report.
void PrintTo(const IntegerCase& c, std::ostream* os) {
    *os << "'" << c.text << "'";
    if (!c.value) *os << " fails: " << c.why;
}

class ParseIntegerTable : public ::testing::TestWithParam<IntegerCase> {};

// The decimal range is lopsided: "-2147483648" is read while "2147483648" is rejected. Hexadecimal
// digits give a 32-bit pattern that is then taken as signed, so "$FFFFFFFF" is -1, and a minus
// sign negates that to 1. Negating "$80000000" wraps round to INT32_MIN again. Leading zeros count
// neither towards the eight hexadecimal digits nor towards the decimal limit.
TEST_P(ParseIntegerTable, AcceptsOrRejects) {
    const IntegerCase& c = GetParam();
    // Comparing two optionals covers both kinds of row: a rejected text must give an empty result,
    // not some default such as 0.
    EXPECT_EQ(ReadInteger(c.text), c.value);
    if (c.value) {
        EXPECT_EQ(ParseInteger(c.text), *c.value);
        // Accepted rows end here, as the rest expects an exception.
        return;
    }
    try {
        // Has to throw. If it returns, the next line reports the wrong value, which helps more
        // than a bare note that nothing was thrown.
        const std::int32_t got = ParseInteger(c.text);
        ADD_FAILURE() << "gave " << got;
    } catch (const Error& e) {
        // The right side is a std::string, so the characters are compared and not the pointers.
        EXPECT_EQ(e.what(), "'" + c.text + "' is not a valid integer value");
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, ParseIntegerTable, ::testing::Values(
    // The examples.
    Reads("42",                   42),
    Reads("  42",                 42),
    Reads("+42",                  42),
    Reads("0042",                 42),
    Reads("-1",                   -1),
    Reads("-0",                   0),
    Reads("2147483647",           2147483647),
    Reads("-2147483648",          INT32_MIN),
    Fails("2147483648",           "above the largest integer"),
    Fails("-2147483649",          "below the smallest integer"),
    Fails("4294967295",           "above the largest integer"),
    Reads("$1F",                  31),
    Reads("0x1f",                 31),
    Reads("X1F",                  31),
    Reads("+$1f",                 31),
    Reads("-$10",                 -16),
    Fails("$100000000",           "more than eight hexadecimal digits count"),
    Fails("42 ",                  "a trailing space"),
    Fails("- 5",                  "a space after the sign"),
    Fails("1.0",                  "a decimal point"),
    Fails("1,0",                  "a comma"),
    Fails("--5",                  "two signs"),
    Fails("$",                    "a prefix without digits"),
    Fails("0x",                   "a prefix without digits"),
    Fails("",                     "nothing"),
    // Hexadecimal patterns read as signed; "-" negates the pattern.
    Reads("$FFFFFFFF",            -1),
    Reads("$80000000",            INT32_MIN),
    Reads("-$FFFFFFFF",           1),
    Reads("-$80000000",           INT32_MIN),
    Reads("$7fffffff",            INT32_MAX),
    Reads("0X10",                 16),
    Reads("x0",                   0),
    Reads("$0000000000FFFFFFFF",  -1),                       // leading zeros do not count
    Fails("$1FFFFFFFF",           "more than eight hexadecimal digits count"),
    Fails("$FG",                  "\"G\" is no hexadecimal digit"),
    Fails("$1g",                  "\"g\" is no hexadecimal digit"),
    Fails("$1@",                  "\"@\" is no hexadecimal digit"),
    Fails("$1`",                  "\"`\" is no hexadecimal digit"),
    Fails("$1:",                  "\":\" is no hexadecimal digit"),
    Fails("$/1",                  "\"/\" is no hexadecimal digit"),
    Fails("$ 1",                  "a space after the prefix"),
    Fails("$1 ",                  "a trailing space"),
    Fails("0xx1",                 "two prefixes"),
    Fails("-0x",                  "a prefix without digits"),
    Fails("$-1",                  "a sign after the prefix"),
    Fails("h10",                  "\"h\" is no prefix"),
    Fails("w10",                  "\"w\" is no prefix"),
    Fails("Y10",                  "\"Y\" is no prefix"),
    Fails("10h",                  "a suffix"),
    Fails("00x10",                "the prefix after a digit"),
    // Decimal limits and the overflow steps.
    Reads("02147483647",          INT32_MAX),
    Reads("-000002147483648",     INT32_MIN),
    Fails("21474836470",          "above the largest integer"),
    Fails("99999999999999999999", "above the largest integer"),
    Fails("2147483649",           "above the largest integer"),
    Fails("-2147483650",          "below the smallest integer"),
    Reads("0",                    0),
    Reads("+0",                   0),
    Reads("   -7",                -7),
    Fails("1:",                   "\":\" is no digit"),
    Fails("/1",                   "\"/\" is no digit"),
    Fails("9:9",                  "\":\" is no digit"),
    // Only the space is a blank, and only before the number.
    Fails("\t1",                  "a tab is no space"),
    Fails(" ",                    "no digit"),
    Fails("   ",                  "no digit"),
    Fails("+",                    "a sign alone"),
    Fails("-",                    "a sign alone"),
    Fails("+-1",                  "two signs"),
    Fails("*1",                   "\"*\" is no sign"),
    Fails("1e3",                  "no exponent"),
    Fails("\xEF\xBC\x91",          "a full-width digit"),
    Fails(" 12a",                 "a letter"),
    Fails("dummy",                "a word")
), [](const auto& info) { return testing::NameOfText(info.param.text); });
// clang-format on

TEST(ParseInteger, MessageQuotesTheWholeText) {
    try {
        // Leading spaces are allowed before a number and the "x" is what breaks the rule, yet the
        // message must show the text untrimmed, with the blanks at both ends.
        ParseInteger("  12 x ");
        // Reached only when nothing was thrown; without it the test would pass with no check made.
        FAIL();
    } catch (const Error& e) {
        // Both sides are C strings here, so the string form of the check is needed to compare
        // contents instead of addresses.
        EXPECT_STREQ(e.what(), "'  12 x ' is not a valid integer value");
    }
}

}  // namespace
}  // namespace velmora
