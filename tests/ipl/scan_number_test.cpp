// The game's number reading: what sscanf's "%d" and "%f" take from a field.

#include "ipl/scan_number.h"
#include "support/row_name.h"

#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// Serves both the integer and the real table. A long double holds every 32-bit integer and every
// single exactly, so one value field is enough and the casts in the tests lose nothing.
struct ScanRow {
    const char* name;
    const char* field;
    // False when no number starts the field. Those rows expect the value 0 and the whole field as
    // the rest, leading blanks included: "  " comes back as "  ".
    bool read;
    long double value;  // the integer, or the single as a long double
    const char* rest;   // what follows the number
    // Set only in rows whose number was read but does not fit. The default lets the other rows end
    // after the rest.
    bool out_of_range = false;
};

void PrintTo(const ScanRow& row, std::ostream* os) { *os << row.name; }

// The fixtures are separate because the same text reads differently: "1e3" is 1 followed by "e3"
// as an integer, but 1000 as a real.
class IntegerScan : public ::testing::TestWithParam<ScanRow> {};
class RealScan : public ::testing::TestWithParam<ScanRow> {};

TEST_P(IntegerScan, TakesTheLongestNumberAtTheStart) {
    const ScanRow& row = GetParam();
    const Scanned<std::int32_t> scanned = ScanInteger(row.field);
    EXPECT_EQ(scanned.read, row.read);
    // The expected value must already lie in the 32-bit range, as converting a larger floating
    // value to an integer is undefined. Rows that wrap therefore state the wrapped result:
    // 99999999999 less 23 × 4294967296 is 1215752191.
    EXPECT_EQ(scanned.value, static_cast<std::int32_t>(row.value));
    EXPECT_EQ(scanned.Rest(row.field), row.rest);
    EXPECT_EQ(scanned.out_of_range, row.out_of_range);
}

TEST_P(RealScan, TakesTheLongestNumberAtTheStart) {
    const ScanRow& row = GetParam();
    const Scanned<float> scanned = ScanReal(row.field);
    EXPECT_EQ(scanned.read, row.read);
    // Compared exactly, without a tolerance, so the scanned single has to be the very one the
    // expected value rounds to.
    EXPECT_EQ(scanned.value, static_cast<float>(row.value));
    // Needed beside the comparison above, because -0.0 equals 0.0 there. Without it "-0" and
    // "-1e-99999" would pass even if they lost their sign.
    EXPECT_EQ(std::signbit(scanned.value), std::signbit(row.value));
    EXPECT_EQ(scanned.Rest(row.field), row.rest);
    // Only results too large count as out of range. "1e-99999" shrinks to zero and "0e99999" stays
    // zero, and neither sets the flag.
    EXPECT_EQ(scanned.out_of_range, row.out_of_range);
}

// Infinity survives the cast to a single and equals itself, so rows that overflow go through the
// same checks as the others.
constexpr long double kInf = std::numeric_limits<long double>::infinity();

// clang-format off
const ScanRow kIntegers[] = {
    {"Plain",             "4012",        true,  4012,        ""},
    {"IdWithFraction",    "11025.2",     true,  11025,       ".2"},
    {"PlusSign",          "+5",          true,  5,           ""},
    {"LeadingBlank",      " 7",          true,  7,           ""},
    {"LeadingTabAndCr",   "\t\r7",       true,  7,           ""},
    {"Negative",          "-1",          true,  -1,          ""},
    {"ExponentIsText",    "1e3",         true,  1,           "e3"},
    {"HexIsZeroThenText", "0x10",        true,  0,           "x10"},
    {"PointFirst",        ".5",          false, 0,           ".5"},
    {"SignAlone",         "-",           false, 0,           "-"},
    {"TwoSigns",          "+-1",         false, 0,           "+-1"},
    {"Empty",             "",            false, 0,           ""},
    {"BlanksOnly",        "  ",          false, 0,           "  "},
    {"DollarHex",         "$FAC",        false, 0,           "$FAC"},
    {"Largest",           "2147483647",  true,  2147483647,  ""},
    {"Smallest",          "-2147483648", true,  -2147483648.0L, ""},
    {"PastLargestWraps",  "2147483648",  true,  -2147483648.0L, "", true},
    {"MinusOneIn32Bits",  "4294967295",  true,  -1,          "", true},
    {"ManyDigitsWrap",    "99999999999", true,  1215752191,  "", true},
};

// The rest shows where reading stopped. In "-3..5" the first point belongs to the number and the
// second ends it, leaving ".5". An exponent mark counts only with a digit after it, so "1e+" gives
// 1 and hands back both "e" and "+".
const ScanRow kReals[] = {
    {"Plain",              "10.5",          true,  10.5L,      ""},
    {"ThreeParts",         "-1105.25.2",    true,  -1105.25L,  ".2"},
    {"TwoPoints",          "-3..5",         true,  -3,         ".5"},
    {"PlusSign",           "+5",            true,  5,          ""},
    {"LeadingBlank",       " 7",            true,  7,          ""},
    {"Exponent",           "1e3",           true,  1000,       ""},
    {"NegativeExponent",   "-3E-2",         true,  -0.03f,     ""},
    {"ExponentNeedsDigit", "1e",            true,  1,          "e"},
    {"ExponentSignAlone",  "1e+",           true,  1,          "e+"},
    {"HexIsZeroThenText",  "0x10",          true,  0,          "x10"},
    {"PointFirst",         ".5",            true,  0.5L,       ""},
    {"PointLast",          "5.",            true,  5,          ""},
    {"PointAlone",         ".",             false, 0,          "."},
    {"SignPoint",          "-.",            false, 0,          "-."},
    {"SignAlone",          "-",             false, 0,          "-"},
    {"Empty",              "",              false, 0,          ""},
    {"NegativeZero",       "-0",            true,  -0.0L,      ""},
    {"NoInfinity",         "inf",           false, 0,          "inf"},
    {"NoNan",              "nan",           false, 0,          "nan"},
    {"TrailingLetter",     "1f",            true,  1,          "f"},
    {"RoundsToSingle",     "0.1",           true,  0.1f,       ""},
    {"PastLargestSingle",  "1e39",          true,  kInf,       "", true},
    {"PastLargestNegative","-1e39",         true,  -kInf,      "", true},
    {"ExponentTooLong",    "1e99999",       true,  kInf,       "", true},
    {"TinyIsZero",         "1e-99999",      true,  0,          ""},
    {"NegativeTinyIsNegativeZero", "-1e-99999", true, -0.0L,     ""},
    {"NegativeExponentTooLong", "-1e99999", true,  -kInf,      "", true},
    {"ZeroWithHugeExponent","0e99999",      true,  0,          ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(ScanNumber, IntegerScan, ::testing::ValuesIn(kIntegers), velmora::testing::RowName());
// Names have to be unique only within one fixture's instantiation, so both tables can have a row
// called Plain.
INSTANTIATE_TEST_SUITE_P(ScanNumber, RealScan, ::testing::ValuesIn(kReals), velmora::testing::RowName());

}  // namespace
}  // namespace velmora
