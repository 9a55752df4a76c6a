/*
 * Checks the text written for unsigned integers and for floating-point fields, where each digit,
 * sign and blank counts. Tables give singles by their bit patterns, so the input is exact, and
 * FormatFixed is called on them with a width and a number of decimals. A last test sweeps bit
 * patterns across the whole 32-bit range and compares each result below 10^18 with ExactDecimal,
 * which works in integers only and so shares no rounding with floating-point code.
 */
#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "ipl/number_format.h"

namespace velmora {
namespace {

// Widening a single to long double is exact, so the formatter sees precisely the value the bits
// stand for.
long double Single(std::uint32_t bits) { return std::bit_cast<float>(bits); }

TEST(FormatUnsigned, WritesPlainDecimal) {
    // Values from 2^31 up would come out negative if they were treated as signed.
    const struct {
        std::uint32_t value;
        const char* text;
    } rows[] = {
        {0, "0"},
        {7, "7"},
        {3000, "3000"},
        {0x80000000u, "2147483648"},
        {0xFFFFFFFEu, "4294967294"},
        {0xFFFFFFFFu, "4294967295"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FormatUnsigned(row.value), row.text);
    }
    // Each side of every change in the count of digits.
    for (std::uint64_t power = 10; power <= 1000000000u; power *= 10)
        for (const std::uint64_t value : {power - 1, power, power + 1}) {
            // The values reach 1000000001 at most, so the cast loses nothing. The power itself
            // goes on to 10^10 before the loop ends, which 32 bits could not hold.
            SCOPED_TRACE(value);
            EXPECT_EQ(FormatUnsigned(static_cast<std::uint32_t>(value)), std::to_string(value));
        }
}

struct FixedRow {
    const char* name;
    std::uint32_t bits;  // the single-precision field
    const char* text;
};

// Positions and rotations: width 4, 5 decimals.
// clang-format off
const FixedRow kFiveDecimals[] = {
    {"zero",                          0x00000000, "0.00000"},
    {"negative zero",                 0x80000000, "-0.00000"},
    {"2.5",                           0x40200000, "2.50000"},
    {"half at sixth decimal",         0x3C800000, "0.01563"},
    {"negative half",                 0xBC800000, "-0.01563"},
    {"nearest 1234.5678",             0x449A522B, "1234.56775"},
    {"carry adds a digit",            0x411FFFFC, "10.00000"},
    {"-0.000004",                     0xB6863756, "-0.00000"},
    {"nearest 10^20",                 0x60AD78EC, "100000002004087734300.00000"},
    {"largest below 2^120",           0x7B7FFFFF, "1329227916556753359000000000000000000.00000"},
    {"2^120",                         0x7B800000, " 1.3E+0036"},
    {"largest finite",                0x7F7FFFFF, " 3.4E+0038"},
    {"largest finite, negative",      0xFF7FFFFF, "-3.4E+0038"},
    {"quiet NaN",                     0x7FC00000, " Nan"},
    {"negative quiet NaN",            0xFFC00001, " Nan"},
    {"positive infinity",             0x7F800000, "+Inf"},
    {"negative infinity",             0xFF800000, "-Inf"},
    {"smallest subnormal",            0x00000001, "0.00000"},
    {"negative subnormal",            0x80000001, "-0.00000"},
    {"1234.5",                        0x449A5000, "1234.50000"},
    {"-20.25",                        0xC1A20000, "-20.25000"},
    {"0.70710677",                    0x3F3504F3, "0.70711"},
    {"16 (slot carries a digit)",     0x41800000, "16.00000"},
    {"10",                            0x41200000, "10.00000"},
    {"6000.123",                      0x45BB80FC, "6000.12305"},
};

// Car angles: the field times -100, 2 decimals.
const FixedRow kAngles[] = {
    {"zero",                          0x00000000, "-0.00"},
    {"negative zero",                 0x80000000, "0.00"},
    {"1.5",                           0x3FC00000, "-150.00"},
    {"nearest 0.9",                   0x3F666666, "-90.00"},
    {"nearest -0.9",                  0xBF666666, "90.00"},
    {"0.03125, a half",               0x3D000000, "-3.13"},
    {"nearest 0.005",                 0x3BA3D70A, "-0.50"},
    {"positive infinity",             0x7F800000, "-Inf"},
    {"quiet NaN",                     0x7FC00000, " Nan"},
    {"1.4e34",                        0x782C9A2A, "-1.4E+0036"},
};
// clang-format on

TEST(FormatFixed, FiveDecimalTable) {
    // 0x3C800000 is 0.015625, a tie at the sixth decimal, and rounds away from zero to 0.01563.
    // Long values keep nineteen significant digits and are filled with zeros: 0x60AD78EC is
    // exactly 100000002004087734272 and ends in 4300 in the text. From 2^120 on, the exponent form
    // takes over. A NaN loses its sign, while zero and infinity keep theirs.
    for (const auto& row : kFiveDecimals) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(FormatFixed(Single(row.bits), 4, 5), row.text);
    }
}

TEST(FormatFixed, AngleTable) {
    for (const auto& row : kAngles) {
        SCOPED_TRACE(row.name);
        // The factor turns the sign round, so zero prints as -0.00 and negative zero as 0.00. The
        // product is exact in long double: 0.03125 becomes -3.125, a true tie, and gives -3.13.
        EXPECT_EQ(FormatFixed(Single(row.bits) * -100.0L, 4, 2), row.text);
    }
}

TEST(FormatFixed, PointIsAlwaysADotAndWidthPadsOnlyShortTexts) {
    // Four characters are padded on the left to ten. A text longer than the width is never cut,
    // and with 0 decimals the point is left out as well.
    EXPECT_EQ(FormatFixed(1.5L, 10, 2), "      1.50");
    EXPECT_EQ(FormatFixed(1.5L, 0, 0), "2");
    EXPECT_EQ(FormatFixed(2.5L, 0, 0), "3");  // halves away from zero, not to even
    EXPECT_EQ(FormatFixed(-1234.5L, 4, 5), "-1234.50000");
    EXPECT_EQ(FormatFixed(std::numeric_limits<long double>::quiet_NaN(), 6, 5), "   Nan");
}

TEST(FormatFixed, ExponentFormUsesMoreDigitsInWiderFields) {
    // n = width - 8 significant digits, 2 at the least and 18 at the most.
    EXPECT_EQ(FormatFixed(0x1p120L, 12, 5), " 1.329E+0036");
    // Width 30 would allow 22 digits, but the limit of 18 leaves 26 characters, so four blanks
    // come first.
    EXPECT_EQ(FormatFixed(-0x1p120L, 30, 5), "    -1.32922799578491587E+0036");
    EXPECT_EQ(FormatFixed(9.96e37L, 4, 5), " 1.0E+0038");  // rounding carries into the lead slot
}

// |v| * 10^decimals rounded half away from zero, computed exactly from the
// single's bits, as text: what the steps must give below 10^18.
std::string ExactDecimal(std::uint32_t bits, int decimals) {
    const bool negative = bits >> 31;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    // A normal number has an implied leading bit that is not stored; a subnormal or zero, with a
    // biased exponent of 0, has none.
    const std::uint64_t mantissa = (bits & 0x7FFFFF) | (biased ? 0x800000 : 0);
    // The value is mantissa * 2^exponent. The 150 is the bias of 127 plus the 23 fraction bits,
    // and subnormals share the exponent of the smallest normal number.
    const int exponent = biased ? biased - 150 : -149;
    unsigned __int128 scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    unsigned __int128 q = 0;
    if (exponent >= 0) {
        // Nothing to round here, as the value is whole. The caller stays below 10^18, so with 5
        // decimals the product is below 10^23 and fits in 128 bits.
        q = (static_cast<unsigned __int128>(mantissa) << exponent) * scale;
    } else if (-exponent < 100) {
        // Shifts of 100 or more are left out, with q still 0: the scaled mantissa is below 2^41
        // for 5 decimals, far less than half a unit. This also keeps every shift below the 128
        // bits of the type.
        const int shift = -exponent;
        const unsigned __int128 n = mantissa * scale;
        q = n >> shift;
        // Compares the remainder with half a unit. For 0x3C800000 the scaled value is 1562.5, so q
        // goes from 1562 to 1563. The sign is kept apart, which makes this rounding away from
        // zero.
        if (n - (q << shift) >= static_cast<unsigned __int128>(1) << (shift - 1)) ++q;
    }
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(q % 10)));
        q /= 10;
    } while (q != 0);
    // Makes sure that one digit stands before the point: "1563" becomes "001563" and then 0.01563.
    if (digits.size() < static_cast<std::size_t>(decimals) + 1)
        digits.insert(0, decimals + 1 - digits.size(), '0');
    const std::size_t point = digits.size() - decimals;
    return (negative ? "-" : "") + digits.substr(0, point) + "." + digits.substr(point);
}

TEST(FormatFixed, BelowTenToTheEighteenIsTheExactValueRounded) {
    // A spread of bit patterns over every exponent, both signs.
    for (std::uint64_t bits = 0; bits < 0x100000000ull; bits += 4093) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        // Written as a negated range so that NaN, which fails both comparisons, is skipped along
        // with the infinities and the large values.
        if (!(value < 1e18f && value > -1e18f)) continue;
        const std::string text = FormatFixed(value, 4, 5);
        if (text != ExactDecimal(static_cast<std::uint32_t>(bits), 5)) {
            ADD_FAILURE() << std::hex << bits << ": " << text;
            // One mismatch is enough; going on could report about a million.
            break;
        }
    }
}

}  // namespace
}  // namespace velmora
