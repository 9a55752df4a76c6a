// Record lines read step by step (RecordLineReader, the shipped reader that
// words every failure) and in one pass (the fast readers): every row gives
// the step-by-step outcome, and the one-pass reader either leaves the line
// or reads the same record.

#include <cstdint>
#include <ostream>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "ipl/binary_format.h"
#include "ipl/record_line.h"
#include "ipl/record_line_fast.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// A row reads to `record`, or fails with `message`.
template <typename Record>
struct LineRow {
    // Labels the row in failure output through PrintTo below. It takes no part in the checks, so
    // two rows may share the same line and expect different things only by mistake.
    const char* name;
    std::string line;
    // The alternative held decides how CheckRow treats the row. A record means the line must
    // convert; a string literal selects the pointer and means the line must fail with exactly that
    // text.
    std::variant<Record, const char*> outcome;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of LineRow. Without it a failing row would be shown as raw bytes.
template <typename Record>
void PrintTo(const LineRow<Record>& row, std::ostream* os) {
    *os << row.name << ": '" << row.line << "'";
}

// The second parameter is never read. Its type alone picks the overload, which lets the CheckRow
// template call one name for both kinds of record. An empty result means that the one-pass reader
// left the line alone.
std::optional<FastLine<TInstRecord>> ReadFast(std::string_view line, const TInstRecord&) {
    return ReadInstLineFast(line);
}
std::optional<FastLine<TCarRecord>> ReadFast(std::string_view line, const TCarRecord&) {
    return ReadCarLineFast(line);
}

// Reads the row step by step first and holds that result against the table, then holds the
// one-pass result against the step-by-step one. It must return void, because the ASSERT macros
// leave the function with a plain return. Such a return skips the remaining checks of this row
// only, since each row runs as its own test.
template <typename Record>
void CheckRow(const LineRow<Record>& row) {
    RecordLineReader steps;
    // The braces matter: a failing row is compared with Record{} below, so the record has to start
    // out equal to that. In the car row "1, 2" two fields are present before the failure at index
    // 2, and neither may show up here.
    Record record{};
    const LineRead read = steps.Read(row.line, record);
    if (const Record* expected = std::get_if<Record>(&row.outcome)) {
        // ASSERT rather than EXPECT, since after an unexpected failure there is no converted
        // record worth comparing. The streamed message then tells which rule turned the line down.
        ASSERT_TRUE(read) << read.FailureMessage();
        // Reals are held as the bit patterns of singles, so this comparison is exact and has no
        // tolerance. It tells -0.00000 (0x80000000) from 0 and sees the last bit of a subnormal.
        EXPECT_EQ(record, *expected);
    } else {
        ASSERT_FALSE(read);
        // The wording pins down the order of the checks as well as the rule broken. An empty
        // instance line reports index 3, its first real field, and not index 0, because missing
        // reals are looked for first. A real is quoted after its "." became ",", so 1.x appears as
        // '1,x'.
        EXPECT_EQ(read.FailureMessage(), std::get<const char*>(row.outcome));
        EXPECT_EQ(record, Record{}) << "a failing line leaves the record as it was";
    }
    // A line left by the one-pass reader passes without further checks, so this test does not show
    // which rows that reader takes. The record is handed over only to choose the overload.
    if (const auto fast = ReadFast(row.line, record)) {
        // Guards the failing rows: if the one-pass reader accepted one of them, the message worded
        // by the step-by-step reader would be lost to its caller.
        ASSERT_TRUE(read) << "the one-pass reader takes only lines that convert";
        // Compared with what the step-by-step reader gave and not with the table, so a
        // disagreement between the two readers is reported even if the expected value in the row
        // is itself wrong.
        EXPECT_EQ(fast->record, record);
    }
}

// Integer fields are stored as unsigned 32-bit patterns, so -1 is written with all bits set. The
// row HexIntegers reaches the same value from $FFFFFFFF.
constexpr std::uint32_t kMinusOne = 0xFFFFFFFFu;

// 1.5, 2, 3, 0, 0, 0, 1 as singles.
constexpr TInstRecord kInst = {0x3FC00000u, 0x40000000u, 0x40400000u, 0, 0, 0, 0x3F800000u,
                               3000, 0, kMinusOne};

// Gives the listing record with one field changed, so a row shows just what sets it apart. The
// value is the stored pattern for reals and integers alike: 0x80000000 is a negative zero in RotX
// but -2147483648 in ModelId.
TInstRecord InstWith(std::uint32_t TInstRecord::*member, std::uint32_t value) {
    TInstRecord r = kInst;
    r.*member = value;
    return r;
}

// TestWithParam fixes the parameter type, so each kind of record needs a fixture of its own. That
// also lets both instantiations use the prefix Rows without clashing.
class InstLines : public ::testing::TestWithParam<LineRow<TInstRecord>> {};
TEST_P(InstLines, ReadStepByStepAndInOnePass) { CheckRow(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, InstLines, ::testing::Values(
    LineRow<TInstRecord>{"Listing",          "3000, dummy, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1", kInst},
    LineRow<TInstRecord>{"CommasOnly",       "3000,dummy,0,1.5,2,3,0,0,0,1,-1",                   kInst},
    LineRow<TInstRecord>{"BlanksAndTabs",    " 3000 dummy\t0 1.5 2 3 0 0 0 1 -1 ",                kInst},
    LineRow<TInstRecord>{"LaterFieldsIgnored", "3000, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1, \"x\"\"\", 1:5", kInst},
    LineRow<TInstRecord>{"EmptyName",        "3000, , 0, 1.5, 2, 3, 0, 0, 0, 1, -1",               kInst},
    LineRow<TInstRecord>{"QuotedName",       "3000, \"my \"\"model\"\"\", 0, 1.5, 2, 3, 0, 0, 0, 1, -1", kInst},
    LineRow<TInstRecord>{"QuotedNumbers",    "\"3000\", dummy, \"0\", \"1.5\", 2, 3, 0, 0, 0, 1, \"-1\"", kInst},
    LineRow<TInstRecord>{"QuotedCommaIsTheSeparator", "3000, dummy, 0, \"1,5\", 2, 3, 0, 0, 0, 1, -1", kInst},
    LineRow<TInstRecord>{"HexIntegers",      "$BB8, dummy, x0, 1.5, 2, 3, 0, 0, 0, 1, $FFFFFFFF",  kInst},
    LineRow<TInstRecord>{"ExponentForm",     "3000, dummy, 0, 15E-1, 0.2e1, 3E, 0, 0, 0, 1, -1",   kInst},
    LineRow<TInstRecord>{"SpacesInsideQuotes", "3000, dummy, 0, \" 1.5 \", 2, 3, 0, 0, 0, 1, -1",  kInst},
    LineRow<TInstRecord>{"NegativeZero",     "3000, dummy, 0, 1.5, 2, 3, -0.00000, 0, 0, 1, -1",
                         InstWith(&TInstRecord::RotX, 0x80000000u)},
    LineRow<TInstRecord>{"SubnormalSingle",  "3000, dummy, 0, 1.5, 2, 3, 1e-40, 0, 0, 1, -1",
                         InstWith(&TInstRecord::RotX, 0x000116C2u)},
    LineRow<TInstRecord>{"LargestSingle",    "3000, dummy, 0, 1.5, 2, 3, 340282346638528859811704183484516925440, 0, 0, 1, -1",
                         InstWith(&TInstRecord::RotX, 0x7F7FFFFFu)},
    LineRow<TInstRecord>{"LongestInteger",   "-2147483648, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1",
                         InstWith(&TInstRecord::ModelId, 0x80000000u)},
    // Failures, in the order of the steps: every real field there, then
    // the reals in field order, then the integers in field order.
    LineRow<TInstRecord>{"Blank",            "",                                         "List index out of bounds (3)"},
    LineRow<TInstRecord>{"MissingLastReal",  "x, dummy, y, z, 2, 3, 0, 0, 0",            "List index out of bounds (9)"},
    LineRow<TInstRecord>{"MissingLod",       "3000, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1",    "List index out of bounds (10)"},
    LineRow<TInstRecord>{"RealBeforeInteger", "x, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1.x, -1", "'1,x' is not a valid floating point value"},
    LineRow<TInstRecord>{"OverflowBeforeBadReal", "3000, dummy, 0, 1e39, x, 3, 0, 0, 0, 1, -1", "Floating point overflow"},
    LineRow<TInstRecord>{"ModelBeforeInterior", "x, dummy, y, 1.5, 2, 3, 0, 0, 0, 1, -1",  "'x' is not a valid integer value"},
    LineRow<TInstRecord>{"MessageAfterTheReplacement", "3000, dummy, 0, 1.5.0, 2, 3, 0, 0, 0, 1, -1", "'1,5,0' is not a valid floating point value"},
    LineRow<TInstRecord>{"ColonIsNoDigit",   "3000, dummy, 0, 1:5, 2, 3, 0, 0, 0, 1, -1", "'1:5' is not a valid floating point value"},
    LineRow<TInstRecord>{"SlashIsNoDigit",   "3000, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, /1", "'/1' is not a valid integer value"},
    LineRow<TInstRecord>{"AtIsNoHexDigit",   "$BB@, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1", "'$BB@' is not a valid integer value"},
    LineRow<TInstRecord>{"BacktickIsNoHexDigit", "$bb`, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1", "'$bb`' is not a valid integer value"},
    LineRow<TInstRecord>{"DIsNoExponent",    "3000, dummy, 0, 1D5, 2, 3, 0, 0, 0, 1, -1", "'1D5' is not a valid floating point value"},
    LineRow<TInstRecord>{"DoubledMarkInANumber", "3000, dummy, 0, \"1\"\"\", 2, 3, 0, 0, 0, 1, -1", "'1\"' is not a valid floating point value"},
    LineRow<TInstRecord>{"Beyond32Bits",     "4294967295, dummy, 0, 1.5, 2, 3, 0, 0, 0, 1, -1", "'4294967295' is not a valid integer value"}
), velmora::testing::RowName());
// clang-format on

constexpr TCarRecord kCar = {0x41200000u, 0x41A00000u, 0x41F00000u, 0x3F000000u, 400,
                             kMinusOne,   kMinusOne,   0,           0,           0,
                             kMinusOne,   kMinusOne};

// Takes the bits of the angle as stored, which is the number in the line divided by -100. The
// listing's -50.00 gives 0.5, or 0x3F000000. The sign flips for zeros too: 0.00 is stored as
// 0x80000000 and -0.00 as 0. The range of a single applies to the quotient, so 3e40 fits as -3e38
// while 4e40 would be -4e38 and overflows.
TCarRecord CarWithAngle(std::uint32_t bits) {
    TCarRecord r = kCar;
    r.Angle = bits;
    return r;
}

// Holds the car rows; CheckRow deduces the record type from the parameter, so the test body is the
// same as for instances.
class CarLines : public ::testing::TestWithParam<LineRow<TCarRecord>> {};
TEST_P(CarLines, ReadStepByStepAndInOnePass) { CheckRow(GetParam()); }

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, CarLines, ::testing::Values(
    LineRow<TCarRecord>{"Listing",           "10.00000, 20.00000, 30.00000, -50.00, 400, -1, -1, 0, 0, 0, -1, -1", kCar},
    LineRow<TCarRecord>{"HexModel",          "10, 20, 30, -50, $190, -1, -1, 0, 0, 0, -1, -1",   kCar},
    LineRow<TCarRecord>{"AngleZero",         "10, 20, 30, -0.00, 400, -1, -1, 0, 0, 0, -1, -1",  CarWithAngle(0x00000000u)},
    LineRow<TCarRecord>{"AngleMinusZero",    "10, 20, 30, 0.00, 400, -1, -1, 0, 0, 0, -1, -1",   CarWithAngle(0x80000000u)},
    // The angle is divided by -100 in extended precision; these quotients
    // lie just beside a tie between two singles, where multiplying by -0.01
    // rounds the other way.
    LineRow<TCarRecord>{"AngleBesideATie",   "10, 20, 30, 3.234804607927799225, 400, -1, -1, 0, 0, 0, -1, -1", CarWithAngle(0xBD047F63u)},
    LineRow<TCarRecord>{"AngleBesideATieHex", "10, 20, 30, 813.6232852935791016, $190, -1, -1, 0, 0, 0, -1, -1", CarWithAngle(0xC1022E03u)},
    LineRow<TCarRecord>{"AngleExponentForm", "10, 20, 30, 0.3871086426079273224E1, 400, -1, -1, 0, 0, 0, -1, -1", CarWithAngle(0xBD1E8F49u)},
    LineRow<TCarRecord>{"AngleJustFits",     "10, 20, 30, 3e40, 400, -1, -1, 0, 0, 0, -1, -1",   CarWithAngle(0xFF61B1E6u)},
    LineRow<TCarRecord>{"AngleOverflows",    "10, 20, 30, 4e40, 400, -1, -1, 0, 0, 0, -1, -1",   "Floating point overflow"},
    LineRow<TCarRecord>{"Blank",             "",                                                 "List index out of bounds (0)"},
    LineRow<TCarRecord>{"TwoFields",         "1, 2",                                             "List index out of bounds (2)"},
    LineRow<TCarRecord>{"MissingAngleBeforeBadReal", "x, 2, 3",                                  "List index out of bounds (3)"},
    LineRow<TCarRecord>{"IntegersInOrder",   "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11",                "List index out of bounds (11)"},
    LineRow<TCarRecord>{"BadColourBeforeMissingMisc2", "1, 2, 3, 4, 5, c, 7, 8, 9, 10, 11",      "'c' is not a valid integer value"},
    LineRow<TCarRecord>{"ColonInTheAngle",   "10, 20, 30, -50:, 400, -1, -1, 0, 0, 0, -1, -1",   "'-50:' is not a valid floating point value"},
    LineRow<TCarRecord>{"OpenBracketIsNoLetter", "10, 20, 30, -50, 400, -1, -1, 0, 0, 0, -1, x[", "'x[' is not a valid integer value"},
    LineRow<TCarRecord>{"BraceIsNoLetter",   "10, 20, 30, -50, 400, -1, -1, 0, 0, 0, -1, ${",    "'${' is not a valid integer value"}
), velmora::testing::RowName());
// clang-format on

TEST(RecordLineReader, EachLinesResultWordsItsOwnFailure) {
    // One reader serves all three lines and both kinds of record, so anything it carried over from
    // an earlier line would show in a later result.
    RecordLineReader steps;
    TInstRecord inst{};
    const LineRead first = steps.Read("1, dummy, 0, 1:5, 2, 3, 0, 0, 0, 1, -1", inst);
    ASSERT_FALSE(first);
    // Each message is taken before the next call to Read. The test makes no claim about an older
    // result once the reader has moved on.
    EXPECT_EQ(first.FailureMessage(), "'1:5' is not a valid floating point value");
    TCarRecord car{};
    // Fields are counted from 0: "1, 2" fills 0 and 1, so the third real is the first one missing.
    // The message must name this index and not repeat the text quoted for the line before.
    const LineRead second = steps.Read("1, 2", car);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.FailureMessage(), "List index out of bounds (2)");
    const LineRead third = steps.Read("10, 20, 30, -50, 400, -1, -1, 0, 0, 0, -1, -1", car);
    ASSERT_TRUE(third);
    // A line that converts has an empty message, even straight after two failures on the same
    // reader.
    EXPECT_EQ(third.FailureMessage(), "");
    EXPECT_EQ(car, kCar);
}

}  // namespace
}  // namespace velmora
