// The listing's fast real forms give the step-by-step rule's text for every
// single-precision bit pattern: all 2^32 of them in the exhaustive build, a
// spread sample and the edges of the fast range in the quick one.

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "ipl/number_format.h"
#include "sweep.h"

namespace velmora {
namespace {

long double Single(std::uint32_t bits) { return std::bit_cast<float>(bits); }

struct Buffers {
    std::string fast;
    std::string reference;
};

enum class Form { Position, Angle };

bool Agrees(Form form, std::uint32_t bits, Buffers& b, std::string& description) {
    b.fast.clear();
    b.reference.clear();
    if (form == Form::Position) {
        AppendFixedSingle(b.fast, bits);
        AppendFixed(b.reference, Single(bits), 4, 5);
    } else {
        AppendFixedAngle(b.fast, bits);
        AppendFixed(b.reference, Single(bits) * -100.0L, 4, 2);
    }
    if (b.fast == b.reference) return true;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08X", bits);
    description = std::string(hex) + ": fast '" + b.fast + "', reference '" + b.reference + "'";
    return false;
}

// Quick build: 2^22 patterns spread over the whole range by an odd step,
// plus every pattern within 2^14 of where the fast ranges end (10^18 and up
// go to the reference) and of the largest finite values.
constexpr std::uint64_t kQuickSpread = std::uint64_t{1} << 22;
constexpr std::uint32_t kEdgeRadius = 1 << 14;
constexpr std::uint32_t kEdges[] = {
    (127 + 59) << 23,  // 2^59: where positions leave the fast range
    (127 + 53) << 23,  // 2^53: where angles leave it
    0x7F800000,        // infinity, NaNs just above
    0x00800000,        // smallest normal
    0x00000000,        // zero and the smallest subnormals
};
const sweep::BitPatterns kPatterns(kQuickSpread, kEdgeRadius, kEdges);

void CheckForm(Form form) {
    const sweep::Result r = sweep::Run<Buffers>(
        kPatterns.Count(), [form](std::uint64_t i, Buffers& b, std::string& description) {
            return Agrees(form, kPatterns.At(i), b, description);
        });
    std::printf("%s\n", sweep::Describe(r).c_str());
    EXPECT_EQ(r.checked, kPatterns.Count());
    EXPECT_EQ(r.mismatched, 0u) << sweep::Describe(r);
}

TEST(SUITE(FastFixed), PositionsMatchTheStepByStepRule) { CheckForm(Form::Position); }

TEST(SUITE(FastFixed), AnglesMatchTheStepByStepRule) { CheckForm(Form::Angle); }

}  // namespace
}  // namespace velmora
