// The limits table and --limit NAME=N.

#include "game/limits.h"

#include <string>

#include <gtest/gtest.h>

#include "ipl/error.h"
#include "support/row_name.h"

namespace velmora::game {
namespace {

// One row drives one parameterized run: the assignment is handed to SetLimit, then the limit under
// id is read back, whether the assignment was accepted or refused.
struct LimitRow {
    const char* name;
    const char* assignment;
    // In a refused row this is the limit that must keep its default: after "ipl-slot=512",
    // IplSlots must still be 256.
    LimitId id;
    // Refused rows put 0 here, and the test does not read it.
    std::int64_t value;   // when accepted
    // Also selects the branch of the test, so a refused row needs its full text here.
    const char* message;  // "" when accepted
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LimitRow; without it a failing row would be printed as raw bytes.
void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class LimitAssignment : public ::testing::TestWithParam<LimitRow> {};

TEST_P(LimitAssignment, SetsOneLimitOrSaysWhyNot) {
    const LimitRow& row = GetParam();
    // Fresh for each row, so no assignment carries over into the next.
    Limits limits;
    if (std::string(row.message).empty()) {
        SetLimit(limits, row.assignment);
        // The accepted values all differ from the defaults (512 against 256 for IplSlots), so an
        // assignment that was silently ignored fails here.
        EXPECT_EQ(limits.Get(row.id), row.value);
        return;
    }
    try {
        SetLimit(limits, row.assignment);
        // FAIL returns from the test body, so the check for an unchanged limit runs only after an
        // Error was caught.
        FAIL() << "accepted";
    } catch (const Error& e) {
        // Compares the whole text, including the list of limit names and its order, so adding or
        // renaming a limit means updating the rows for unknown names.
        EXPECT_STREQ(e.what(), row.message);
    }
    // A rejected assignment changes nothing.
    EXPECT_EQ(limits.Get(row.id), Limits{}.Get(row.id));
}

// clang-format off
const LimitRow kAssignments[] = {
    {"ModelIds",       "model-ids=65535",        LimitId::ModelIds,         65535,   ""},
    {"LodEntities",    "ipl-lod-entities=4000",  LimitId::IplLodEntities,   4000,    ""},
    {"InstIpls",       "inst-ipls=100",          LimitId::TextIplsWithInst, 100,     ""},
    {"IplSlots",       "ipl-slots=512",          LimitId::IplSlots,         512,     ""},
    {"Largest",        "ipl-slots=1048576",      LimitId::IplSlots,         1048576, ""},
    {"NoEquals",       "ipl-slots",              LimitId::IplSlots,         0, "--limit ipl-slots: expected NAME=N, such as ipl-slots=512"},
    {"UnknownName",    "ipl-slot=512",           LimitId::IplSlots,         0, "--limit ipl-slot=512: no limit is called 'ipl-slot'; the limits are model-ids, ipl-lod-entities, inst-ipls, ipl-slots"},
    {"NameInCapitals", "IPL-SLOTS=512",          LimitId::IplSlots,         0, "--limit IPL-SLOTS=512: no limit is called 'IPL-SLOTS'; the limits are model-ids, ipl-lod-entities, inst-ipls, ipl-slots"},
    {"Negative",       "ipl-slots=-3",           LimitId::IplSlots,         0, "--limit ipl-slots=-3: '-3' is not a whole number from 1 to 1048576"},
    {"Zero",           "ipl-slots=0",            LimitId::IplSlots,         0, "--limit ipl-slots=0: '0' is not a whole number from 1 to 1048576"},
    {"PastLargest",    "model-ids=1048577",      LimitId::ModelIds,         0, "--limit model-ids=1048577: '1048577' is not a whole number from 1 to 1048576"},
    {"Fraction",       "ipl-slots=2.5",          LimitId::IplSlots,         0, "--limit ipl-slots=2.5: '2.5' is not a whole number from 1 to 1048576"},
    {"Empty",          "ipl-slots=",             LimitId::IplSlots,         0, "--limit ipl-slots=: '' is not a whole number from 1 to 1048576"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Limits, LimitAssignment, ::testing::ValuesIn(kAssignments),
                         velmora::testing::RowName());

// Each default is pinned twice, as a number and inside the help text, so changing one means
// editing both.
TEST(Limits, TheGamesOwnUnlessSetAndDescribedForHelp) {
    const Limits limits;
    EXPECT_EQ(limits.Get(LimitId::ModelIds), 20000);
    EXPECT_EQ(limits.Get(LimitId::IplLodEntities), 1000);
    EXPECT_EQ(limits.Get(LimitId::TextIplsWithInst), 40);
    EXPECT_EQ(limits.Get(LimitId::IplSlots), 256);
    EXPECT_EQ(DescribeLimits(),
              "model-ids=20000: model IDs run from 0 to this minus 1\n"
              "ipl-lod-entities=1000: LOD-indexable entities of one text IPL: its inst lines and "
              "its stream IPLs' instances with a LOD\n"
              "inst-ipls=40: text IPLs with at least one instance line\n"
              "ipl-slots=256: IPL slots: the game's own, one per text IPL, one per .ipl archive entry\n");
}

}  // namespace
}  // namespace velmora::game
