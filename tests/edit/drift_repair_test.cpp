// fix-lods on a stream IPL made before its text IPL was edited: one line
// taken out or put in at the start, the middle and the end. Each link whose
// object still stands is re-pointed at it; a link whose object went is said.

#include "edit/edits.h"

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

constexpr int kObjects = 12;

struct DriftRow {
    const char* name;
    bool removed;  // a line taken out, else one put in
    int at;        // before object `at` of the text IPL as the stream IPL knew it
};

// At the end, as near it as two links behind the edit still resolve and show
// a drift: one shifted link alone is no pattern (it may be a link set by
// hand), and a link pushed past the end is repaired only with a drift.
// clang-format off
const DriftRow kDriftRows[] = {
    {"RemovedAtTheStart", true, 0}, {"RemovedInTheMiddle", true, 6}, {"RemovedNearTheEnd", true, kObjects - 4},
    {"AddedAtTheStart", false, 0},  {"AddedInTheMiddle", false, 6},  {"AddedNearTheEnd", false, kObjects - 2},
};
// clang-format on

float XOf(int object) { return static_cast<float>(10 * object); }

class DriftRepairs : public ::testing::TestWithParam<DriftRow> {};

TEST_P(DriftRepairs, PointEachLinkAtTheObjectAtItsPlace) {
    const DriftRow& row = GetParam();
    // The text IPL after the edit, as x positions of its objects in order.
    std::vector<float> text;
    for (int o = 0; o < kObjects; ++o) {
        if (o == row.at && !row.removed) text.push_back(-500);  // the object put in
        if (o == row.at && row.removed) continue;
        text.push_back(XOf(o));
    }
    std::string lines = "inst\r\n";
    for (float x : text) lines += "4900, lodthing, 0, " + std::to_string(static_cast<int>(x)) + ", 0, 0, 0, 0, 0, 1, -1\r\n";
    lines += "end\r\n";
    std::vector<TInstRecord> records;
    for (int o = 0; o < kObjects; ++o) records.push_back(testing::RecordFrom({4000, XOf(o), 0, 0, o}));

    Folder folder;
    folder.files["data/default.dat"] = "";
    folder.files["data/gta.dat"] = testing::Text({"IDE DATA\\M.IDE", "IPL DATA\\M.IPL"});
    folder.files["data/m.ide"] = testing::Text({"objs", "4000, thing, m, 100, 0", "4900, lodthing, m, 1000, 0", "end"});
    folder.files["data/m.ipl"] = lines;
    folder.archives["models/gta3.img"] = {{"m_stream0.ipl", testing::StreamBytes(records)}};
    const Read read(folder);
    const DriftRepair repair = FixLodDrift(read.loaded, {});

    std::vector<std::string> left;
    for (const check::Finding& f : repair.left) left.push_back(check::FindingLine(f));
    if (row.removed)
        EXPECT_EQ(left, (std::vector<std::string>{"models/gta3.img/m_stream0.ipl: record " + std::to_string(row.at + 1) +
                                                  ": LOD " + std::to_string(row.at) +
                                                  " cannot be re-pointed: no instance stands at its position within 16 "
                                                  "places of LOD " + std::to_string(row.at)}));
    else
        EXPECT_EQ(left, std::vector<std::string>{});

    const Read fixed(folder.With(repair.outcome.files));
    ASSERT_EQ(fixed.loaded.streams.size(), 1u);
    const auto& after = fixed.loaded.streams[0].records;
    ASSERT_EQ(after.size(), records.size());
    for (int o = 0; o < kObjects; ++o) {
        SCOPED_TRACE("record " + std::to_string(o + 1));
        if (row.removed && o == row.at) continue;  // said above, left as it was
        const std::int32_t lod = after[static_cast<std::size_t>(o)].lod.written;
        ASSERT_GE(lod, 0);
        ASSERT_LT(static_cast<std::size_t>(lod), text.size());
        EXPECT_EQ(text[static_cast<std::size_t>(lod)], XOf(o));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, DriftRepairs, ::testing::ValuesIn(kDriftRows), velmora::testing::RowName());

}  // namespace
}  // namespace velmora::edit
