// Each edit on one small folder, with the whole folder's bytes expected
// afterwards: a text IPL with comments, a cull section, odd spacing and LF
// lines among CR LF ones, and a stream IPL whose LODs index it.

#include "edit/edits.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/finding_line.h"
#include "edit_fixture.h"
#include "support/row_name.h"

namespace velmora::edit {
namespace {

using testing::Folder;
using testing::Read;
using testing::Record;
using testing::StreamBytes;

// Spelled as the folder stores it, which is also how the findings print it.
constexpr const char* kText = "data/maps/LA/LAn.ipl";
constexpr const char* kArchive = "models/gta3.img";
// The archive's path, a slash and the entry's name. Contents() keys archive entries this way, so
// this has to agree with kArchive and the entry name in SmallFolder.
constexpr const char* kStream = "models/gta3.img/lan_stream0.ipl";

// Instances of LAn.ipl, by index: 0 lodlan_a at x 10, 1 lodlan_b at 20,
// 2 lan_a at 10 (LOD 0), 3 lan_b at 20 (LOD 1), 4 lodlan_a at 30.
const std::string kLines[] = {
    "# LA north\r\n",                                  // line 1
    "inst\r\n",                                        // 2
    "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1\r\n",  // 3: instance 0
    "4901 lodlan_b 0   20 0 0 0 0 0 1 -1\n",           // 4: 1
    "# the houses\r\n",                                // 5
    "4000, lan_a, 0, 10, 0, 0, 0, 0, 0, 1, 0\r\n",     // 6: 2
    "  4001,lan_b,0,20,0,0,0,0,0,1,1\n",               // 7: 3
    "4900, lodlan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1\r\n",  // 8: 4
    "end\r\n",                                         // 9
    "cull\r\n",                                        // 10
    "4000, 0, 0\r\n",                                  // 11
    "end\r\n",                                         // 12
};

// LAn.ipl with line N replaced by the text given (nullptr: removed).
std::string TextWith(std::initializer_list<std::pair<int, const char*>> changes) {
    // kEditRows calls this while globals are being initialised, which runs top to bottom within a
    // file, so kLines has to stay defined above the rows.
    std::string text;
    for (int n = 1; n <= 12; ++n) {
        const char* line = kLines[n - 1].c_str();
        for (const auto& [at, replaced] : changes)
            if (at == n) line = replaced;
        if (line) text += line;
    }
    return text;
}

// The stream records: 1 lan_a at x 30 (LOD 4), 2 lan_b at x 20, z 5 (LOD 1,
// shared with instance 3), 3 lan_a at x 50 (no LOD).
constexpr Record kRecords[] = {{4000, 30, 0, 0, 4}, {4001, 20, 0, 5, 1}, {4000, 50, 0, 0, -1}};

Folder SmallFolder() {
    Folder f;
    f.files["data/default.dat"] = "";
    // Upper case and backslashes here, against data/maps/LA/LAn.ipl as stored: the load has to
    // match the two, and the findings are expected in the stored spelling.
    f.files["data/gta.dat"] = testing::Text({"IDE DATA\\MAPS\\LA\\LAN.IDE", "IPL DATA\\MAPS\\LA\\LAN.IPL"});
    // Model 4444 isn't defined here, so the row that adds it expects the name dummy in the text
    // line and no name in the finding.
    f.files["data/maps/LA/LAn.ide"] = testing::Text({
        "objs",
        "4000, lan_a, lan, 100, 0",
        "4001, lan_b, lan, 100, 0",
        "4900, lodlan_a, lan, 1000, 0",
        "4901, lodlan_b, lan, 1000, 0",
        "end",
    });
    f.files[kText] = TextWith({});
    f.archives[kArchive] = {{"lan_stream0.ipl", StreamBytes({kRecords[0], kRecords[1], kRecords[2]})},
                            {"model.dff", "DFF"}};
    f.archives["models/gta_int.img"] = {};
    return f;
}

// The centre is at y 0, z 0, and height counts. Of the two lan_b at x 20, the text one is at z 0
// and record 2 at z 5, so radius 1 takes the first and radius 6 takes both.
Selection At(std::int32_t model, float x, long double radius = 1) { return {model, {x, 0, 0}, radius, {}}; }

// The edit is a function because the rows are built before any test has loaded a folder; the test
// calls it with one.
struct EditRow {
    const char* name;
    std::function<EditOutcome(const game::LoadedFolder&)> edit;
    // An empty string means the file is expected unchanged, so a row cannot use it to expect an
    // emptied file. The same holds for stream.
    std::string text;    // LAn.ipl afterwards
    std::string stream;  // lan_stream0.ipl afterwards
    std::vector<std::string> said;
};

// With this set, an instance's LOD goes along when no instance outside the selection uses it.
// Instance 3 and record 2 share lodlan_b: removing instance 3 alone leaves it, removing both takes
// it too.
EditOptions WithLods() {
    EditOptions options;
    options.with_lods = true;
    return options;
}

std::function<EditOutcome(const game::LoadedFolder&)> Removing(Selection selection, EditOptions options = {}) {
    return [=](const game::LoadedFolder& folder) { return Remove(folder, Select(folder, selection), options); };
}

// The offset is added to each selected instance's own position: z 0 and z 5 moved by -1.25 become
// -1.25 and 3.75. A moved text line gets all three coordinates rewritten with five decimals, even
// on an axis whose offset is 0, while its other fields and separators stay.
std::function<EditOutcome(const game::LoadedFolder&)> Moving(Selection selection, std::array<long double, 3> by,
                                                          EditOptions options = {}) {
    return [=](const game::LoadedFolder& folder) { return Move(folder, Select(folder, selection), by, options); };
}

// These values show how numbers are printed. 0.1 has no exact float, yet reads 0.10000 in a text
// line and 0.1 in a finding. The rotation needs its eight decimals, because 0.7071068 would read
// back as the next float up.
Instance NewInstance(std::int32_t model, float x, std::int32_t lod) {
    Instance instance;
    instance.model_id = model;
    instance.position = {x, 0.1f, -2};
    instance.rotation = {0, 0, 0.70710677f, 0.70710677f};
    instance.lod = lod;
    return instance;
}

// clang-format off
const EditRow kEditRows[] = {
    {"RemoveTextInstanceRepointsLaterLinks", Removing(At(4000, 10)),
     TextWith({{6, nullptr}}),
     StreamBytes({{4000, 30, 0, 0, 3}, kRecords[1], kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 6: removed 4000 (lan_a) at 10, 0, 0",
      "data/maps/LA/LAn.ipl: 1 removed, 0 LOD links re-pointed",
      "models/gta3.img/lan_stream0.ipl: 1 LOD link re-pointed"}},
    {"RemoveLodLosesItsLinks", Removing(At(4901, 20)),
     TextWith({{4, nullptr}, {7, "  4001,lan_b,0,20,0,0,0,0,0,1,-1\n"}}),
     StreamBytes({{4000, 30, 0, 0, 3}, {4001, 20, 0, 5, -1}, kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 4: removed 4901 (lodlan_b) at 20, 0, 0",
      "data/maps/LA/LAn.ipl: line 7: (4001, lan_b) lost its LOD: the LOD was removed",
      "models/gta3.img/lan_stream0.ipl: record 2: (4001, lan_b) lost its LOD: the LOD was removed",
      "data/maps/LA/LAn.ipl: 1 removed, 0 LOD links re-pointed, 1 LOD lost",
      "models/gta3.img/lan_stream0.ipl: 1 LOD link re-pointed, 1 LOD lost"}},
    {"RemoveWithLodsTakesAnUnsharedLod", Removing(At(4000, 10), WithLods()),
     TextWith({{3, nullptr}, {6, nullptr}, {7, "  4001,lan_b,0,20,0,0,0,0,0,1,0\n"}}),
     StreamBytes({{4000, 30, 0, 0, 2}, {4001, 20, 0, 5, 0}, kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 3: removed 4900 (lodlan_a) at 10, 0, 0",
      "data/maps/LA/LAn.ipl: line 6: removed 4000 (lan_a) at 10, 0, 0",
      "data/maps/LA/LAn.ipl: 2 removed, 1 LOD link re-pointed",
      "models/gta3.img/lan_stream0.ipl: 2 LOD links re-pointed"}},
    {"RemoveWithLodsKeepsALodAnotherUses", Removing(At(4001, 20), WithLods()),
     TextWith({{7, nullptr}}),
     StreamBytes({{4000, 30, 0, 0, 3}, kRecords[1], kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 7: removed 4001 (lan_b) at 20, 0, 0",
      "data/maps/LA/LAn.ipl: 1 removed, 0 LOD links re-pointed",
      "models/gta3.img/lan_stream0.ipl: 1 LOD link re-pointed"}},
    {"RemoveWithLodsTakesALodAllItsUsersLeave", Removing(At(4001, 20, 6), WithLods()),
     TextWith({{4, nullptr}, {7, nullptr}}),
     StreamBytes({{4000, 30, 0, 0, 2}, kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 4: removed 4901 (lodlan_b) at 20, 0, 0",
      "data/maps/LA/LAn.ipl: line 7: removed 4001 (lan_b) at 20, 0, 0",
      "models/gta3.img/lan_stream0.ipl: record 2: removed 4001 (lan_b) at 20, 0, 5",
      "data/maps/LA/LAn.ipl: 2 removed, 0 LOD links re-pointed",
      "models/gta3.img/lan_stream0.ipl: 1 removed, 1 LOD link re-pointed"}},
    {"RemoveStreamRecordLeavesTheTextAlone", Removing(At(4000, 50)),
     TextWith({}),
     StreamBytes({kRecords[0], kRecords[1]}),
     {"models/gta3.img/lan_stream0.ipl: record 3: removed 4000 (lan_a) at 50, 0, 0",
      "models/gta3.img/lan_stream0.ipl: 1 removed, 0 LOD links re-pointed"}},
    {"RemoveWithinAnInteriorOnly", Removing(Selection{-1, {20, 0, 0}, 1, 3}),
     "", "", {}},
    {"MoveKeepsTheLineStyle", Moving(At(4001, 20, 6), {0.5L, 0, -1.25L}),
     TextWith({{7, "  4001,lan_b,0,20.50000,0.00000,-1.25000,0,0,0,1,1\n"}}),
     StreamBytes({kRecords[0], {4001, 20.5f, 0, 3.75f, 1}, kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 7: moved 4001 (lan_b) from 20, 0, 0 to 20.5, 0, -1.25",
      "models/gta3.img/lan_stream0.ipl: record 2: moved 4001 (lan_b) from 20, 0, 5 to 20.5, 0, 3.75",
      "data/maps/LA/LAn.ipl: 1 moved",
      "models/gta3.img/lan_stream0.ipl: 1 moved"}},
    {"MoveWithLodsTakesALodOnlyItUses", Moving(At(4000, 30), {0.1L, 0, 0}, WithLods()),
     TextWith({{8, "4900, lodlan_a, 0, 30.10000, 0.00000, 0.00000, 0, 0, 0, 1, -1\r\n"}}),
     StreamBytes({{4000, 30.1f, 0, 0, 4}, kRecords[1], kRecords[2]}),
     {"data/maps/LA/LAn.ipl: line 8: moved 4900 (lodlan_a) from 30, 0, 0 to 30.1, 0, 0",
      "models/gta3.img/lan_stream0.ipl: record 1: moved 4000 (lan_a) from 30, 0, 0 to 30.1, 0, 0",
      "data/maps/LA/LAn.ipl: 1 moved",
      "models/gta3.img/lan_stream0.ipl: 1 moved"}},
    {"MoveWithLodsLeavesASharedLod", Moving(Selection{4001, {20, 0, 0}, 0, {}}, {0, 0, 2}, WithLods()),
     TextWith({{7, "  4001,lan_b,0,20.00000,0.00000,2.00000,0,0,0,1,1\n"}}),
     "",
     {"data/maps/LA/LAn.ipl: line 7: moved 4001 (lan_b) from 20, 0, 0 to 20, 0, 2",
      "data/maps/LA/LAn.ipl: 1 moved"}},
    {"AddToTextInTheStyleOfItsFirstLine",
     [](const game::LoadedFolder& folder) {
         // LAn.ipl mixes separators and line ends; the new lines follow its first inst line, with
         // comma, space and CR LF. They go after the last instance and before the end line, so no
         // existing index shifts and the stream keeps its bytes.
         const Instance added[] = {NewInstance(4000, 12.5f, 0), NewInstance(4444, -3, -1)};
         return Add(folder, *FindIplFile(folder, "lan.IPL"), added, {});
     },
     TextWith({{8, "4900, lodlan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1\r\n"
                   "4000, lan_a, 0, 12.50000, 0.10000, -2.00000, 0.00000, 0.00000, 0.70710677, 0.70710677, 0\r\n"
                   "4444, dummy, 0, -3.00000, 0.10000, -2.00000, 0.00000, 0.00000, 0.70710677, 0.70710677, -1\r\n"}}),
     StreamBytes({kRecords[0], kRecords[1], kRecords[2]}),
     {"data/maps/LA/LAn.ipl: added 4000 (lan_a) at 12.5, 0.1, -2",
      "data/maps/LA/LAn.ipl: added 4444 at -3, 0.1, -2",
      "data/maps/LA/LAn.ipl: 2 added"}},
    {"AddToStreamAppendsRecords",
     [](const game::LoadedFolder& folder) {
         // LOD 1 is lodlan_b in LAn.ipl, not a record of the stream, and is stored as given.
         const Instance added[] = {NewInstance(4001, 7, 1)};
         return Add(folder, *FindIplFile(folder, kStream), added, {});
     },
     TextWith({}),
     [] {
         std::vector<TInstRecord> records;
         for (const Record& r : kRecords) records.push_back(testing::RecordFrom(r));
         TInstRecord added = testing::RecordFrom({4001, 7, 0.1f, -2, 1});
         // Record has no place for a rotation, so it is set here. It has to match NewInstance's to
         // the bit, as the streams are compared as bytes.
         added.RotZ = added.RotW = testing::Bits(0.70710677f);
         records.push_back(added);
         return StreamBytes(records);
     }(),
     {"models/gta3.img/lan_stream0.ipl: added 4001 (lan_b) at 7, 0.1, -2",
      "models/gta3.img/lan_stream0.ipl: 1 added"}},
};
// clang-format on

class Edits : public ::testing::TestWithParam<EditRow> {};

// Lays the files the edit returned over the original folder and compares all of it, not just the
// two IPLs, so that a stray change to gta.dat, the IDE or model.dff shows up too.
TEST_P(Edits, GiveTheWholeFolderExpected) {
    const EditRow& row = GetParam();
    const Folder before = SmallFolder();
    const Read read(before);
    const EditOutcome outcome = row.edit(read.loaded);
    // The streamed message is evaluated only on failure, which here means that refused holds a
    // finding to dereference.
    ASSERT_FALSE(outcome.refused) << check::FindingLine(*outcome.refused);
    std::vector<std::string> said;
    for (const check::Finding& f : outcome.said) said.push_back(check::FindingLine(f));
    EXPECT_EQ(said, row.said);

    std::map<std::string, std::string> expected = before.Contents();
    if (!row.text.empty()) expected[kText] = row.text;
    if (!row.stream.empty()) expected[kStream] = row.stream;
    EXPECT_EQ(before.With(outcome.files).Contents(), expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Edits, ::testing::ValuesIn(kEditRows), velmora::testing::RowName());

// An edit that would break one of the game's limits, or add a model the
// game has no ID for, is refused with the check's own finding; nothing is written.
struct RefusedRow {
    const char* name;
    // The folder starts with 7 entities: 5 inst lines, and records 1 and 2, whose LOD isn't -1.
    // One more inst line makes 8, over a limit of 7; the other rows use 1000 to keep this limit
    // out of the way.
    std::int64_t lod_entities;  // --limit ipl-lod-entities
    // IDs run from 0 to one less than this: with 20000, model 19999 is accepted and 20000 refused.
    std::int64_t model_ids;     // --limit model-ids
    const char* into;
    std::int32_t model;
    const char* refused;  // the finding; nullptr: accepted
};

class Refused : public ::testing::TestWithParam<RefusedRow> {};

TEST_P(Refused, WithTheChecksFindingAndNoFiles) {
    const RefusedRow& row = GetParam();
    game::Limits limits;
    limits.Set(game::LimitId::IplLodEntities, row.lod_entities);
    limits.Set(game::LimitId::ModelIds, row.model_ids);
    const Read read(SmallFolder(), limits);
    EditOptions options;
    options.limits = limits;
    const Instance added[] = {NewInstance(row.model, 1, -1)};
    const EditOutcome outcome = Add(read.loaded, *FindIplFile(read.loaded, row.into), added, options);
    if (!row.refused) {
        EXPECT_FALSE(outcome.refused) << check::FindingLine(*outcome.refused);
        // An add at the end shifts no index, so the other IPL has no link to rewrite and stays out
        // of files.
        EXPECT_EQ(outcome.files.size(), 1u);
        return;
    }
    ASSERT_TRUE(outcome.refused);
    EXPECT_EQ(check::FindingLine(*outcome.refused), row.refused);
    EXPECT_TRUE(outcome.files.empty());
}

// clang-format off
const RefusedRow kRefused[] = {
    // 5 inst lines and 2 stream instances with a LOD: exactly the limit.
    {"LodEntities", 7, 20000, kText, 4000,
     "data/maps/LA/LAn.ipl: 8 LOD-indexable entities (6 inst lines, 2 stream instances with a LOD): "
     "the game keeps 7 in a fixed table and writes past it (--limit ipl-lod-entities)"},
    {"ModelPastTheIds", 1000, 20000, kText, 20000,
     "data/maps/LA/LAn.ipl: line 9: model 20000 is outside the IDs 0 to 19,999: the game has no model to place"},
    {"NegativeModel", 1000, 20000, kText, -1,
     "data/maps/LA/LAn.ipl: line 9: model -1 is outside the IDs 0 to 19,999: the game has no model to place"},
    {"ModelPastTheIdsInAStreamIpl", 1000, 20000, kStream, 25000,
     "models/gta3.img/lan_stream0.ipl: record 4: model 25000 is outside the IDs 0 to 19,999: "
     "the game crashes when it streams this in"},
    {"ModelWithinRaisedIds", 1000, 30000, kStream, 25000, nullptr},
    {"LastId", 1000, 20000, kText, 19999, nullptr},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Rows, Refused, ::testing::ValuesIn(kRefused), velmora::testing::RowName());

// The folder already stands at the limit of 7. Removing record 3, which has no LOD, leaves the
// count at 7, and being at the limit is not a reason to refuse.
TEST(Edits, ARemoveKeepsWithinALimitAnAddWouldBreak) {
    game::Limits limits;
    limits.Set(game::LimitId::IplLodEntities, 7);
    const Read read(SmallFolder(), limits);
    EditOptions options;
    options.limits = limits;
    const std::vector<InstanceRef> one = Select(read.loaded, At(4000, 50));
    EXPECT_FALSE(Remove(read.loaded, one, options).refused);
}

// The map draws the instances that lost their LOD and follows them through
// later edits: each is named where it stands after the edit.
TEST(Edits, NameTheInstancesRemovedAndThoseThatLostTheirLod) {
    const Read read(SmallFolder());
    // lodlan_b (instance 1) goes; lan_b (instance 3, now 2) and record 2 (index 1) lose it.
    const EditOutcome outcome = Remove(read.loaded, Select(read.loaded, At(4901, 20)), {});
    // A removed instance is named by its index from before the edit, as it has none afterwards.
    EXPECT_EQ(outcome.removed_refs, (std::vector<InstanceRef>{{InstanceIn::Text, 0, 1}}));
    EXPECT_EQ(outcome.lost_refs,
              (std::vector<InstanceRef>{{InstanceIn::Text, 0, 2}, {InstanceIn::Stream, 0, 1}}));

    const std::vector<InstanceRef> removed = {{InstanceIn::Text, 0, 1}, {InstanceIn::Text, 0, 3},
                                              {InstanceIn::Stream, 0, 0}};
    // An index drops by the number of removed ones below it in the same IPL: 4 has 1 and 3 below
    // it and becomes 2, while 0 stays. Text IPL 1 keeps its 4, since the removals are in IPL 0,
    // and the stream counts its own removals alone.
    const std::pair<InstanceRef, InstanceRef> moves[] = {
        {{InstanceIn::Text, 0, 0}, {InstanceIn::Text, 0, 0}},
        {{InstanceIn::Text, 0, 2}, {InstanceIn::Text, 0, 1}},
        {{InstanceIn::Text, 0, 4}, {InstanceIn::Text, 0, 2}},
        {{InstanceIn::Text, 1, 4}, {InstanceIn::Text, 1, 4}},
        {{InstanceIn::Stream, 0, 2}, {InstanceIn::Stream, 0, 1}},
    };
    for (const auto& [before, after] : moves) {
        SCOPED_TRACE(before.index);
        EXPECT_EQ(AfterRemoving(before, removed), after);
    }
}

}  // namespace
}  // namespace velmora::edit
