// to-text --exact: every single-precision bit pattern's text converts back
// to the same single, as a position and as a car angle, by the reading the
// conversion does; where the listing's own text already does so, the text
// is the listing's; and no shorter text of its form would do. All 2^32
// patterns in the exhaustive build, a spread sample and the edges in the
// quick one.

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "ipl/exact_real.h"
#include "ipl/number_format.h"
#include "ipl/record_table.h"
#include "sweep.h"

namespace velmora {
namespace {

constexpr int kMaxText = 64;

std::string_view Text(const char* begin, const char* end) {
    return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

bool IsFinite(std::uint32_t bits) { return ((bits >> 23) & 0xFF) != 0xFF; }

// The count of digits after the point of a fixed text; -1 for the exponent form.
int DecimalsOf(std::string_view text) {
    if (text.find('E') != std::string_view::npos) return -1;
    const std::size_t point = text.find('.');
    return point == std::string_view::npos ? 0 : static_cast<int>(text.size() - point - 1);
}

int SignificantDigitsOf(std::string_view text) {
    int digits = 0;
    for (const char c : text.substr(0, text.find('E'))) digits += c >= '0' && c <= '9';
    return digits;
}

bool Holds(FieldKind kind, std::uint32_t bits, std::string& description) {
    const bool angle = kind == FieldKind::Angle;
    char exact[kMaxText];
    char listing[kMaxText];
    char other[kMaxText];
    const std::string_view text =
        Text(exact, angle ? WriteExactAngle(exact, bits) : WriteExactSingle(exact, bits));
    const std::string_view usual =
        Text(listing, angle ? WriteFixedAngle(listing, bits) : WriteFixedSingle(listing, bits));
    const auto fail = [&](const char* why) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08X", bits);
        description = std::string(hex) + (angle ? " angle" : " real") + ": '" + std::string(text) +
                      "' " + why;
        return false;
    };
    if (!IsFinite(bits)) return text == usual ? true : fail("is not the listing's text");
    if (!ReadsBackTo(text, kind, bits)) return fail("does not read back");
    if (text == usual) return true;
    if (ReadsBackTo(usual, kind, bits)) return fail("differs from the listing's text, which reads back");
    const int decimals = DecimalsOf(text);
    const int least = angle ? 2 : 5;
    if (decimals > least) {
        if (ReadsBackTo(Text(other, WriteFixedDecimals(other, bits, kind, decimals - 1)), kind, bits))
            return fail("has more decimals than need be");
        return true;
    }
    if (decimals >= 0) return fail("has fewer decimals than the listing");
    // Exponent form: no fixed text reads back, nor one significant digit less.
    if (FixedDecimalsCover(bits, kind) &&
        ReadsBackTo(Text(other, WriteFixedDecimals(other, bits, kind, kMaxDecimals)), kind, bits))
        return fail("is in exponent form, but 18 decimals read back");
    const int digits = SignificantDigitsOf(text);
    if (digits > 1 &&
        ReadsBackTo(Text(other, WriteExponentDigits(other, bits, kind, digits - 1)), kind, bits))
        return fail("has more significant digits than need be");
    return true;
}

// Quick build: 2^20 patterns spread over the whole range by an odd step,
// plus every pattern near where the forms change.
constexpr std::uint64_t kQuickSpread = std::uint64_t{1} << 20;
constexpr std::uint32_t kEdgeRadius = 1 << 12;
constexpr std::uint32_t kEdges[] = {
    (127 + 59) << 23,  // 2^59: positions leave the fixed texts
    (127 + 53) << 23,  // 2^53: angles leave them
    (127 - 60) << 23,  // 2^-60: no fixed text reads back below about here
    0x3F800000,        // 1: rotations, which need most decimals
    0x7F800000,        // infinity, NaNs just above
    0x00800000,        // smallest normal
    0x00000000,        // zero and the smallest subnormals
};
const sweep::BitPatterns kPatterns(kQuickSpread, kEdgeRadius, kEdges);

struct NoState {};

void CheckForm(FieldKind kind) {
    const sweep::Result r = sweep::Run<NoState>(
        kPatterns.Count(), [kind](std::uint64_t i, NoState&, std::string& description) {
            return Holds(kind, kPatterns.At(i), description);
        });
    std::printf("%s\n", sweep::Describe(r).c_str());
    EXPECT_EQ(r.checked, kPatterns.Count());
    EXPECT_EQ(r.mismatched, 0u) << sweep::Describe(r);
}

TEST(SUITE(ExactReals), PositionsReadBackWithTheFewestDecimals) { CheckForm(FieldKind::Real); }

TEST(SUITE(ExactReals), AnglesReadBackWithTheFewestDecimals) { CheckForm(FieldKind::Angle); }

}  // namespace
}  // namespace velmora
