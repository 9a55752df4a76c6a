// Writing a text IPL back after an edit, on the shapes of file where bytes
// are easy to lose: no line end on the last line, no inst section, an empty
// one, a NUL byte and what follows it, a byte-order mark.

#include "edit/text_rewrite.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/finding.h"
#include "support/row_name.h"

namespace velmora::edit {
namespace {

// Changes name inst lines from 0, in the order the loader finds them; a line that isn't named is
// expected back byte for byte.
struct RewriteRow {
    const char* name;
    std::string text;
    std::vector<std::pair<std::size_t, InstanceChange>> changes;  // by inst line
    bool add = false;  // one instance of model 7 at (1, 2, 3), LOD -1
    std::string expected;
};

// In an InstanceChange an empty field keeps what the line has, so Lod replaces the link alone and
// Moved the position alone.
InstanceChange Removed() { return {true, {}, {}, {}}; }
InstanceChange Lod(std::int32_t lod) { return {false, {}, {}, lod}; }
InstanceChange Moved(float x) { return {false, std::array<float, 3>{x, 0, 0}, {}, {}}; }

// Has to match the instance the test builds below. It carries no line end because that depends on
// the file: the one its lines use, or CR LF in an empty file.
const std::string kAdded = "7, dummy, 0, 1.00000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1";

// clang-format off
const RewriteRow kRewriteRows[] = {
    {"LastLineWithoutLineEndKeepsNone", "inst\r\n1 a 0 0 0 0 0 0 0 1 -1\r\n2 b 0 0 0 0 0 0 0 1 0",
     {{1, Lod(-1)}}, false, "inst\r\n1 a 0 0 0 0 0 0 0 1 -1\r\n2 b 0 0 0 0 0 0 0 1 -1"},
    {"AddedAfterALastLineWithoutLineEnd", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1",
     {}, true, "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\n" + kAdded + "\n"},
    {"AddedAfterARemovedLastLine", "inst\r\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\r\n2, b, 0, 0, 0, 0, 0, 0, 0, 1, -1",
     {{1, Removed()}}, true, "inst\r\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\r\n" + kAdded + "\r\n"},
    {"AddedIntoAnEmptySection", "# x\ninst\nend\n", {}, true, "# x\ninst\n" + kAdded + "\nend\n"},
    {"AddedAsANewSection", "cull\r\n1, 2\r\nend", {}, true, "cull\r\n1, 2\r\nend\r\ninst\r\n" + kAdded + "\r\nend\r\n"},
    {"AddedToAnEmptyFile", "", {}, true, "inst\r\n" + kAdded + "\r\nend\r\n"},
    {"AddedBeforeANul", std::string("cull\nend\n\0inst\n", 15), {}, true,
     "cull\nend\ninst\n" + kAdded + "\nend\n" + std::string("\0inst\n", 6)},
    {"ByteOrderMarkAndLoneCrKept", "\xEF\xBB\xBFinst\r1 a 0 0 0 0 0 0 0 1 -1\r2 b 0 5 0 0 0 0 0 1 -1\rend\r",
     {{0, Removed()}, {1, Moved(2.5f)}}, false, "\xEF\xBB\xBFinst\r2 b 0 2.50000 0.00000 0.00000 0 0 0 1 -1\rend\r"},
    {"FieldsPastTheEleventhStay", "inst\n1, a, 0, 0, 0, 0, 0, 0, 0, 1, 0, extra\nend\n",
     {{0, Moved(-1)}}, false, "inst\n1, a, 0, -1.00000, 0.00000, 0.00000, 0, 0, 0, 1, 0, extra\nend\n"},
};
// clang-format on

class Rewrites : public ::testing::TestWithParam<RewriteRow> {};

// A text without an inst section gets a new one at its end, closed by its own end line. In
// AddedBeforeANul that end is the NUL byte: the inst behind it doesn't count as a section and
// stays after the new one.
TEST_P(Rewrites, KeepEveryByteTheEditDidNotTouch) {
    const RewriteRow& row = GetParam();
    game::FolderFile file;
    file.place = "a.ipl";
    file.listed.kind = game::ListedKind::TextIpl;
    // Passed with its size, since a NUL inside the text would cut a C string short.
    file.bytes = {reinterpret_cast<const std::uint8_t*>(row.text.data()), row.text.size()};
    game::GameFolder folder;
    folder.files.push_back(file);
    const game::LoadedFolder loaded = game::LoadFolder(folder, {});
    ASSERT_EQ(loaded.texts.size(), 1u);
    // One entry for each inst line found; a default entry changes nothing.
    std::vector<InstanceChange> changes(loaded.texts[0].insts.size());
    // at() throws if a row names an inst line the loader did not find, instead of writing past the
    // vector.
    for (const auto& [line, change] : row.changes) changes.at(line) = change;
    std::vector<AddedLine> added;
    if (row.add) {
        Instance instance;
        instance.model_id = 7;
        instance.position = {1, 2, 3};
        instance.rotation = {0, 0, 0, 1};
        added.push_back({instance, "dummy"});
    }
    EXPECT_EQ(RewriteTextIpl(loaded.texts[0], changes, added), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, Rewrites, ::testing::ValuesIn(kRewriteRows), velmora::testing::RowName());

}  // namespace
}  // namespace velmora::edit
