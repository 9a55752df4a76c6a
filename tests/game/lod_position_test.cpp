// LODs that point at the wrong place: one edit of a text IPL re-points
// every later link by the same number of places.

#include "game/lod_position.h"
#include "support/row_name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora::game {
namespace {

// A text IPL whose instance i stands at (10 i, 0, 0) on line 3 + i.
check::TextIpl Text(int instances) {
    check::TextIpl text;
    text.name = "lae2.ipl";
    text.inst_opened_at = 2;
    for (int i = 0; i < instances; ++i) {
        check::TextInstance& instance = text.instances.emplace_back();
        instance.line = 3 + i;
        instance.read = true;
        instance.numbers.position = {10.0f * static_cast<float>(i), 0, 0};
    }
    return text;
}

// A link from an instance standing where instance `own` does, with `lod`.
LodLink Link(int own, std::int32_t lod) { return {{10.0f * static_cast<float>(own), 0, 0}, lod}; }

struct ShiftRow {
    const char* name;
    std::vector<LodLink> links;
    std::int64_t places;  // 0: no shift is found
    std::vector<std::size_t> shifted;
    std::int64_t behind_line;
};

void PrintTo(const ShiftRow& row, std::ostream* os) { *os << row.name; }

class LodShiftCase : public ::testing::TestWithParam<ShiftRow> {};

TEST_P(LodShiftCase, FindsOneEditOrNone) {
    const ShiftRow& row = GetParam();
    const check::TextIpl text = Text(20);
    const std::optional<LodShift> shift = FindLodShift(row.links, text);
    if (row.places == 0) {
        EXPECT_FALSE(shift);
        return;
    }
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->places, row.places);
    EXPECT_EQ(shift->links, row.shifted);
    EXPECT_EQ(shift->behind_line, row.behind_line);
}

// clang-format off
const ShiftRow kShifts[] = {
    {"AllInPlace",           {Link(1, 1), Link(5, 5), Link(9, 9)},                     0, {}, 0},
    // Instance 4 was removed: the links to 5.. now land one further on.
    {"LineRemoved",          {Link(1, 1), Link(5, 6), Link(9, 10), Link(4, 5)},        1, {1, 2, 3}, 6},
    {"InAnyOrder",           {Link(9, 10), Link(1, 1), Link(4, 5), Link(5, 6)},        1, {0, 2, 3}, 6},
    {"TwoLinesRemoved",      {Link(0, 0), Link(5, 7), Link(8, 10)},                    2, {1, 2}, 7},
    {"LineAdded",            {Link(1, 1), Link(6, 5), Link(9, 8)},                     -1, {1, 2}, 8},
    {"FromTheFirstInstance", {Link(0, 1), Link(3, 4)},                                 1, {0, 1}, 2},
    {"OneIsNoPattern",       {Link(1, 1), Link(5, 6)},                                 0, {}, 0},
    {"TwoDifferentShifts",   {Link(5, 6), Link(9, 10), Link(12, 14), Link(15, 17)},    0, {}, 0},
    // A link still in place behind the shifted ones: no single edit explains it.
    {"InPlaceBehindShift",   {Link(5, 6), Link(9, 10), Link(12, 12)},                  0, {}, 0},
    // ... unless it is one against many: a shifted link that landed by
    // chance on another object at its own spot.
    {"ACoincidenceBehindTheEdit", {Link(1, 1), Link(5, 6), Link(9, 10), Link(12, 13), Link(15, 16),
                              Link(17, 17), Link(18, 19)},                        1, {1, 2, 3, 4, 6}, 7},
    // Far from anything that stands at their place: no shift, only distances.
    {"NothingNearby",        {{{500, 0, 0}, 3}, {{600, 0, 0}, 4}},                     0, {}, 0},
    {"BeyondTheSearch",      {Link(0, 17), Link(1, 18)},                               0, {}, 0},
    // An edit among the last lines: one shifted link is enough when it
    // reaches the last instance, past the end or not.
    {"LastButOneRemoved",    {Link(1, 1), Link(19, 20)},                               1, {1}, 21},
    {"LastButOneRemovedTwo", {Link(18, 19), Link(19, 20)},                             1, {0, 1}, 20},
    {"AddedBeforeTheLast",   {Link(1, 1), Link(19, 18)},                               -1, {1}, 21},
    {"OneShiftedShortOfTheEnd", {Link(1, 1), Link(17, 18)},                            0, {}, 0},
    {"PastTheEndAtNothing",  {Link(1, 1), {{500, 0, 0}, 20}},                          0, {}, 0},
    {"OneAtTheEndAgainstAnotherShift", {Link(15, 17), Link(19, 20)},                   0, {}, 0},
    // Two links to one object, one in place: no removed lines lie before it.
    {"PastTheEndOntoALinkInPlace", {Link(19, 19), Link(19, 24)},                       0, {}, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(LodPosition, LodShiftCase, ::testing::ValuesIn(kShifts),
                         velmora::testing::RowName());

TEST(LodPosition, TheMessageSaysTheLikelyEdit) {
    LodShift shift;
    shift.links.resize(173);
    shift.places = 1;
    shift.behind_line = 57;
    EXPECT_EQ(LodShiftMessage(shift, "lae2.ipl"),
              "warning: 173 LODs point 1 place past an instance at their own position in "
              "lae2.ipl, every one behind line 57: was a line removed there?");
    shift.links.resize(1);
    EXPECT_EQ(LodShiftMessage(shift, "lae2.ipl"),
              "warning: 1 LOD points 1 place past an instance at its own position in "
              "lae2.ipl, behind line 57: was a line removed there?");
    shift.links.resize(173);
    shift.places = -2;
    EXPECT_EQ(LodShiftMessage(shift, "lae2.ipl"),
              "warning: 173 LODs point 2 places before an instance at their own position in "
              "lae2.ipl, every one behind line 57: were 2 lines added there?");
}

TEST(LodPosition, DistancesAreExactAndTolerateShortDecimals) {
    EXPECT_EQ(Distance({0, 0, 0}, {3, 4, 12}), 13.0L);
    EXPECT_EQ(Distance({-1105.25f, 1, 2}, {-1105.25f, 1, 2}), 0.0L);
    // A text written with three decimals still stands where its single does.
    EXPECT_LE(Distance({1234.567f, 0, 0}, {1234.5671f, 0, 0}), kSamePlace);
}

}  // namespace
}  // namespace velmora::game
