// IDE files: which lines define which models, and what the check says about
// each line; the model table built from several files in load order.

#include "game/ide_file.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folder_fixture.h"
#include "game/model_table.h"
#include "support/row_name.h"

namespace velmora::game {
namespace {

using testing::Lines;
using testing::Text;

// One line alone in a section: the model it defines (if any) and the
// findings, each said at line 2.
struct IdeRow {
    const char* name;
    // Written as the section header of the test file. One row has it in upper case, so headers are
    // matched ignoring case.
    const char* section;
    const char* line;
    // Having a finding and defining a model are separate matters: a line with too few fields still
    // defines its model if ID and name are there, while an ID that is no number or lies outside
    // the table defines none.
    std::optional<std::int32_t> id;  // the model defined
    // Compared only when id is set.
    const char* model;
    // Just the message text, since the test puts the file and line in front.
    std::vector<std::string> findings;
};

void PrintTo(const IdeRow& row, std::ostream* os) { *os << row.name; }

class IdeLine : public ::testing::TestWithParam<IdeRow> {};

// The trickiest rows concern the fourth objs field. In "1002, near, lae2, 2, 0" the 2 is below 4,
// so it counts as a mesh count and the 0 becomes the draw distance. In "1001, old, lae2, 3, 30,
// 60, 300, 4" the 3 announces three distances and the last 4 is the flags. A value of exactly 4 is
// already a draw distance.
TEST_P(IdeLine, DefinesItsModelOrSaysWhyNot) {
    const IdeRow& row = GetParam();
    std::vector<IdeModel> models;
    std::vector<check::Finding> findings;
    const std::string text = Text({row.section, row.line, "end"});
    // Default limits, so 19999 is the last ID accepted, and both 20000 and -1 are refused.
    ReadIdeFile("a.ide", text, Limits{}, models, findings);
    if (row.id) {
        // Ends the test before models[0] is read from an empty vector.
        ASSERT_EQ(models.size(), 1u);
        EXPECT_EQ(models[0].id, *row.id);
        EXPECT_EQ(models[0].name, row.model);
        EXPECT_EQ(models[0].line, 2);
    } else {
        // Also covers sections such as txdp, 2dfx and path, whose lines begin with a model ID but
        // define nothing and draw no finding.
        EXPECT_TRUE(models.empty());
    }
    std::vector<std::string> expected;
    for (const std::string& f : row.findings) expected.push_back("a.ide: line 2: " + f);
    // Rows without findings compare with an empty vector, so a needless warning fails them.
    EXPECT_EQ(Lines(findings), expected);
}

// clang-format off
const IdeRow kIdeLines[] = {
    {"ObjsFiveFields",        "objs", "1000, pier, lae2, 300, 0",            1000, "pier", {}},
    {"ObjsBlanksOnly",        "OBJS", "1000 pier lae2 300 0",                1000, "pier", {}},
    {"ObjsMeshCount",         "objs", "1001, old, lae2, 1, 300, 0",          1001, "old", {}},
    {"ObjsThreeDistances",    "objs", "1001, old, lae2, 3, 30, 60, 300, 4",  1001, "old", {}},
    {"ObjsDistanceBelowFour", "objs", "1002, near, lae2, 2, 0",              1002, "near",
        {"warning: draw distance 2 is below 4, so the game reads this line in the older form with a mesh count and takes '0' as its draw distance"}},
    {"ObjsDistanceFourIsFine","objs", "1002, near, lae2, 4, 0",              1002, "near", {}},
    {"ObjsTooFewFields",      "objs", "1003, short, lae2",                   1003, "short",
        {"an objs line needs 5 fields (ID, model, TXD, draw distance, flags), this one has 3: the game leaves the missing ones unset"}},
    {"ObjsIdWithFraction",    "objs", "11025.2, bad, lae2, 300, 0",          11025, "bad",
        {"warning: ID: the game reads '11025.2' as 11025"}},
    {"ObjsIdNotANumber",      "objs", "pier, 1000, lae2, 300, 0",            std::nullopt, "",
        {"ID: 'pier' is not a valid integer value"}},
    {"ObjsDistanceWithText",  "objs", "1000, pier, lae2, 300.0.1, 0",        1000, "pier",
        {"warning: draw distance: the game reads '300.0.1' as 300.0"}},
    {"ObjsFlagsInHex",        "objs", "1000, pier, lae2, 300, 0x4",          1000, "pier",
        {"warning: flags: the game reads '0x4' as 0"}},
    {"ObjsMeshCountWithText", "objs", "1001, old, lae2, 1a, 300, 0",         1001, "old",
        {"warning: mesh count: the game reads '1a' as 1"}},
    {"ObjsIdPastTheTable",    "objs", "20000, far, lae2, 300, 0",            std::nullopt, "",
        {"model 20000 is outside the IDs 0 to 19,999: the game writes its definition past the end of its model table"}},
    {"ObjsIdNegative",        "objs", "-1, neg, lae2, 300, 0",               std::nullopt, "",
        {"model -1 is outside the IDs 0 to 19,999: the game writes its definition past the end of its model table"}},
    {"ObjsLastId",            "objs", "19999, last, lae2, 300, 0",           19999, "last", {}},
    {"TobjFiveFieldForm",     "tobj", "1003, lamp, lae2, 300, 0, 20, 6",     1003, "lamp", {}},
    {"TobjMeshCountForm",     "tobj", "1003, lamp, lae2, 1, 300, 0, 20, 6",  1003, "lamp", {}},
    {"TobjDistanceBelowFour", "tobj", "1003, lamp, lae2, 2, 0, 20, 6",       1003, "lamp", {}},
    {"TobjTimeWithText",      "tobj", "1003, lamp, lae2, 300, 0, 20h, 6",    1003, "lamp",
        {"warning: time on: the game reads '20h' as 20"}},
    {"TobjTooFewFields",      "tobj", "1003, lamp, lae2, 300, 0",            1003, "lamp",
        {"a tobj line needs 7 fields (ID, model, TXD, draw distance, flags, time on, time off), this one has 5: the game leaves the missing ones unset"}},
    {"Anim",                  "anim", "1004, door, lae2, door_anim, 300, 0", 1004, "door", {}},
    {"AnimDistanceNoNumber",  "anim", "1004, door, lae2, door_anim, far, 0", 1004, "door",
        {"draw distance: 'far' is not a valid floating point value"}},
    {"AnimTooFewFields",      "anim", "1004, door, lae2, door_anim, 300",    1004, "door",
        {"an anim line needs 6 fields (ID, model, TXD, animation, draw distance, flags), this one has 5: the game leaves the missing ones unset"}},
    {"Weap",                  "weap", "346, colt45, colt45, colt45, 1, 30, 0", 346, "colt45", {}},
    {"Hier",                  "hier", "1005, cutobj01, generic",             1005, "cutobj01", {}},
    // The hexadecimal fields of cars and peds are no numbers to the check.
    {"Cars",                  "cars", "400, landstal, landstal, car, LANDSTAL, LANDSTK, null, richfamily, 10, 0, 0, -1, 0.768, 0.768, 0", 400, "landstal", {}},
    {"Peds",                  "peds", "7, male01, male01, CIVMALE, STAT_STREET_GUY, man, 1FFF, 0, null, 9, 9, PED_TYPE_GEN, VOICE_GEN_RBDYLB, VOICE_GEN_RBDYLB", 7, "male01", {}},
    {"PedsOneField",          "peds", "7",                                   std::nullopt, "",
        {"a peds line needs 2 fields (ID, model), this one has 1: the game leaves the missing ones unset"}},
    {"TxdpDefinesNothing",    "txdp", "1000, pier",                          std::nullopt, "", {}},
    {"TwoDfxDefinesNothing",  "2dfx", "1000, 1, 2, 3, 4",                    std::nullopt, "", {}},
    {"PathDefinesNothing",    "path", "1000, a",                             std::nullopt, "", {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(IdeFile, IdeLine, ::testing::ValuesIn(kIdeLines),
                         velmora::testing::RowName());

TEST(IdeFile, ReadsEveryDefiningSectionAndSkipsTheRest) {
    std::vector<IdeModel> models;
    std::vector<check::Finding> findings;
    const std::string text = Text({
        "# models of the pier",  // 1
        "objs",                  // 2
        "1000, pier, lae2, 300, 0",
        "end",                   // 4
        "path",                  // 5: skipped to its end, objs inside it too
        "objs",
        "1001, hidden, lae2, 300, 0",
        "end",                   // 8
        "1002, stray, lae2, 300, 0",  // 9: outside any section
        "2dfx",                  // 10
        "1000, 1, 2, 3",
        "end",
        "tobj",                  // 13: never closed
        "1003, lamp, lae2, 300, 0, 20, 6",
    });
    ReadIdeFile("a.ide", text, Limits{}, models, findings);
    // Only 1000 and 1003 count. 1001 sits in the skipped path section and 1002 in no section, and
    // neither may be reported.
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].name, "pier");
    EXPECT_EQ(models[1].name, "lamp");
    // Line numbers go on counting through skipped sections, comments and stray lines, so the lamp
    // is at 14.
    EXPECT_EQ(models[1].line, 14);
    EXPECT_EQ(Lines(findings),
              std::vector<std::string>{"a.ide: line 13: warning: the tobj section that starts here "
                                       "has no \"end\": the game reads it to the end of the file"});
}

TEST(IdeFile, ARaisedLimitAcceptsHigherIds) {
    Limits limits;
    // The value is a count of IDs, not the highest one: 30000 allows 0 to 29,999.
    SetLimit(limits, "model-ids=30000");
    std::vector<IdeModel> models;
    std::vector<check::Finding> findings;
    // The first ID is past the default limit but within the raised one. The second is the first ID
    // past the raised limit, so the test pins the boundary itself.
    const std::string text =
        Text({"objs", "25000, far, lae2, 300, 0", "30000, past, lae2, 300, 0", "end"});
    ReadIdeFile("a.ide", text, limits, models, findings);
    ASSERT_EQ(models.size(), 1u);
    EXPECT_EQ(models[0].id, 25000);
    // The range in the message must follow the raised limit and not stay at 19,999.
    EXPECT_EQ(Lines(findings),
              std::vector<std::string>{"a.ide: line 3: model 30000 is outside the IDs 0 to 29,999: "
                                       "the game writes its definition past the end of its model table"});
}

TEST(ModelTable, TheLaterDefinitionWinsAndTheEarlierIsNamed) {
    const std::string lae = Text({"objs", "4012, pier, lae2, 300, 0", "4013, lod_pier, lae2, 300, 0", "end"});
    const std::string lan = Text({"# again", "objs", "4000, road, lan, 300, 0",
                                  "4012, pier2, lan, 300, 0", "4012, pier3, lan, 300, 0", "end"});
    // The order of this array is the load order, and it decides which definition wins. Swapped,
    // the table would end with pier.
    const IdeText files[] = {{"data/maps/la/lae.ide", lae}, {"data/maps/la/lan.ide", lan}};
    std::vector<check::Finding> findings;
    const ModelTable table = ReadModelTable(files, Limits{}, findings);
    EXPECT_EQ(Lines(findings),
              (std::vector<std::string>{
                  "data/maps/la/lan.ide: line 4: warning: model 4012 is defined again; the game "
                  "uses this definition, not the one at data/maps/la/lae.ide line 2",
                  "data/maps/la/lan.ide: line 5: warning: model 4012 is defined again; the game "
                  "uses this definition, not the one at data/maps/la/lan.ide line 4",
              }));
    const auto pier = table.Find(4012);
    // Find gives an empty result for an unknown ID, so this has to hold before pier is
    // dereferenced below.
    ASSERT_TRUE(pier);
    EXPECT_EQ(pier->name, "pier3");
    EXPECT_EQ(pier->file_place, "data/maps/la/lan.ide");
    EXPECT_EQ(pier->line, 5);
    // Three ways to be unknown: a gap between defined IDs, a negative ID and one far beyond the
    // end. None of them may read outside the table.
    EXPECT_FALSE(table.Find(4001));
    EXPECT_FALSE(table.Find(-1));
    EXPECT_FALSE(table.Find(1'000'000));
    // Names by ID for the listing: as long as the largest ID plus one.
    ASSERT_EQ(table.Names().size(), 4014u);
    // The index is the ID itself, so IDs without a model keep their place in the vector with an
    // empty name, as 4001 does between 4000 and 4012.
    EXPECT_EQ(table.Names()[4000], "road");
    EXPECT_EQ(table.Names()[4012], "pier3");
    EXPECT_EQ(table.Names()[4013], "lod_pier");
    EXPECT_EQ(table.Names()[4001], "");
}

}  // namespace
}  // namespace velmora::game
