// Turning placements about the vertical axis: positions round the centre,
// rotations stored as the conjugate of the object's turn, as IPLs hold them.

#include "edit/turn.h"

#include <gtest/gtest.h>

#include "support/row_name.h"

namespace velmora::edit {
namespace {

struct TurnRow {
    const char* name;
    Placement from;
    std::array<long double, 2> centre;
    long double degrees;
    Placement expected;
};

constexpr float kHalf = 0.70710677f;  // sin and cos of 45 degrees

// clang-format off
const TurnRow kTurnRows[] = {
    {"QuarterTurnOfAnUnturnedObject", {{2, 0, 5}, {0, 0, 0, 1}}, {1, 0}, 90, {{1, 1, 5}, {0, 0, -kHalf, kHalf}}},
    {"QuarterTurnsAddUp", {{0, 0, 0}, {0, 0, -kHalf, kHalf}}, {0, 0}, 90, {{0, 0, 0}, {0, 0, -1, 0}}},
    {"BackwardsUndoesForwards", {{0, 0, 0}, {0, 0, -kHalf, kHalf}}, {0, 0}, -90, {{0, 0, 0}, {0, 0, 0, 1}}},
    {"HalfTurnAboutAnOffCentre", {{12, -3, 7}, {0, 0, 0, 1}}, {10, -3}, 180, {{8, -3, 7}, {0, 0, -1, 0}}},
    // A tilted object keeps its tilt: x and y of the rotation turn with it.
    {"TiltTurnsWithTheObject", {{0, 0, 0}, {kHalf, 0, 0, kHalf}}, {0, 0}, 90, {{0, 0, 0}, {0.5f, 0.5f, -0.5f, 0.5f}}},
};
// clang-format on

class Turns : public ::testing::TestWithParam<TurnRow> {};

TEST_P(Turns, MovePositionsAndRotationsAlike) {
    const TurnRow& row = GetParam();
    const Placement turned = TurnedAbout(row.from, row.centre, row.degrees);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(turned.position[i], row.expected.position[i], 1e-5) << i;
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(turned.rotation[i], row.expected.rotation[i], 1e-6) << i;
}

INSTANTIATE_TEST_SUITE_P(Rows, Turns, ::testing::ValuesIn(kTurnRows), velmora::testing::RowName());

TEST(Shifted, RoundsOnceFromExtendedPrecision) {
    // 0.1 as a single plus 0.2 exactly, then rounded: not the single sum 0.1f + 0.2f.
    EXPECT_EQ(Shifted({0.1f, 16777216.0f, -1}, {0.2L, 1, 0.5L}),
              (std::array<float, 3>{static_cast<float>(0.1f + 0.2L), 16777216.0f, -0.5f}));
}

}  // namespace
}  // namespace velmora::edit
