// Check LOD links on the open file, without a window: beside the text IPL
// its name links to (found ignoring case; a binary one said and not read),
// and with a game folder read from disk or already in memory (as the map
// holds it edited), the open file standing in for its namesake.

#include "desk/open_file_check.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/finding_line.h"
#include "game/folder.h"
#include "game/limits.h"
#include "game/loaded_folder.h"
#include "io/game_folder.h"
#include "io/utf8_path.h"
#include "ipl/bytes.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/row_name.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using testing::StreamIpl;
using testing::Text;

std::vector<std::string> Lines(const std::vector<check::Finding>& findings) {
    std::vector<std::string> lines;
    for (const check::Finding& finding : findings) lines.push_back(check::FindingLine(finding));
    return lines;
}

const std::string kLae2 = Text({"inst", "4001, lod_pier, 0, 10, 0, 0, 0, 0, 0, 1, -1", "end"});
// The second record's LOD is past lae2.ipl's one instance.
const std::string kOpenStream = StreamIpl({{4000, 10.0f, 0}, {4000, 10.0f, 5}});

struct BesideRow {
    std::string name;
    std::string open;                               // the open file's name
    std::vector<std::pair<std::string, std::string>> beside;  // files in its folder
    std::vector<std::string> expected;
};

class BesideItsTextIpl : public ::testing::TestWithParam<BesideRow> {};

TEST_P(BesideItsTextIpl, ChecksWhatTheCompanionChecks) {
    const BesideRow& row = GetParam();
    testing::TempFolder scratch("open-check");
    for (const auto& [name, bytes] : row.beside) testing::WriteFile(scratch / name, bytes);
    const OpenFileCheck request{row.open, kOpenStream, Utf8FromPath(scratch.path()), ""};
    EXPECT_EQ(Lines(CheckOpenFile(request)), row.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, BesideItsTextIpl, ::testing::Values(
    BesideRow{"TextIplInAnotherLetterCase", "lae2_stream0.ipl", {{"LAE2.IPL", kLae2}},
              {"lae2_stream0.ipl: record 2: LOD 5 is past the 1 instance of LAE2.IPL"}},
    BesideRow{"BinaryTextIplIsSaidAndNotRead", "lae2_stream0.ipl", {{"lae2.ipl", StreamIpl({})}},
              {"lae2.ipl: lae2.ipl is a binary IPL, not the text IPL its stream IPLs index",
               "lae2_stream0.ipl: 2 instances have a LOD that cannot be checked: lae2.ipl is not among the inputs"}},
    BesideRow{"NoTextIplBeside", "lae2_stream0.ipl", {{"lae3.ipl", kLae2}},
              {"lae2_stream0.ipl: 2 instances have a LOD that cannot be checked: lae2.ipl is not among the inputs"}},
    BesideRow{"ANameThatPairsWithNone", "big.ipl", {{"big_stream0.ipl", kLae2}},
              {"big.ipl: 2 instances have a LOD, but a binary IPL not named X_stream<N>.ipl belongs to no text IPL"}}
), testing::RowName());
// clang-format on

class WithGameFolder : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ImgBuilder gta3;
        gta3.Add("LAE2_stream0.ipl", StreamIpl({{4000, 10.0f, 0}}));
        game_.Add("data/default.dat", "");
        game_.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LAE2.IDE", "IPL DATA\\MAPS\\LAE2.IPL"}));
        game_.Add("data/maps/lae2.ide", Text({"objs", "4000, pier, lae2, 299, 0", "4001, lod_pier, lae2, 299, 0", "end"}));
        game_.Add("data/maps/lae2.ipl", kLae2);
        game_.Add("models/gta3.img", gta3.Bytes());
        game_.Add("models/gta_int.img", testing::ImgBuilder().Bytes());
        game_.WriteTo(scratch_.path());
    }

    std::string Folder() const { return Utf8FromPath(scratch_.path()); }

    testing::GameFolder game_;
    testing::TempFolder scratch_{"open-check-game"};
};

TEST_F(WithGameFolder, TheOpenFileStandsInForItsNamesakeReadFromDiskOrInMemory) {
    struct Row {
        std::string open;
        std::vector<std::string> expected;
    };
    const std::vector<Row> rows = {
        // The archive's entry, whatever the letter case: its findings carry the open file's name.
        {"lae2_stream0.ipl", {"lae2_stream0.ipl: record 2: LOD 5 is past the 1 instance of lae2.ipl"}},
        {"other_stream0.ipl",
         {"other_stream0.ipl: The game folder has no file or archive entry of this name: the game never reads it"}},
    };
    const std::unique_ptr<LoadedGameFolder> read = ReadGameFolder(Folder(), {}, GameFolderPart::Whole);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.open);
        EXPECT_EQ(Lines(CheckOpenFile({row.open, kOpenStream, "", Folder()})), row.expected);
        EXPECT_EQ(Lines(CheckOpenFileIn(read->folder(), row.open, kOpenStream)), row.expected);
    }
}

TEST_F(WithGameFolder, AFolderEditedInMemoryIsCheckedAsEdited) {
    const std::unique_ptr<LoadedGameFolder> read = ReadGameFolder(Folder(), {}, GameFolderPart::Whole);
    // lae2.ipl as the map holds it after an edit that was not saved: a
    // second instance, so LOD 1 now finds one and LOD 5 is past two.
    const std::string edited =
        Text({"inst", "4001, lod_pier, 0, 10, 0, 0, 0, 0, 0, 1, -1", "4001, lod_pier, 0, 20, 0, 0, 0, 0, 0, 1, -1", "end"});
    game::GameFolder folder = read->folder();
    for (game::FolderFile& file : folder.files)
        if (file.listed.kind == game::ListedKind::TextIpl) file.bytes = AsBytes(edited);
    const game::LoadedFolder loaded = game::LoadFolder(folder, game::Limits{});
    const std::string open = StreamIpl({{4000, 10.0f, 0}, {4000, 20.0f, 1}, {4000, 10.0f, 5}});
    EXPECT_EQ(Lines(CheckOpenFileIn(loaded, "LAE2_STREAM0.IPL", open)),
              (std::vector<std::string>{"LAE2_STREAM0.IPL: record 3: LOD 5 is past the 2 instances of lae2.ipl"}));
    // The folder on disk is untouched by either.
    EXPECT_EQ(testing::ReadFile(scratch_.path() / "data/maps/lae2.ipl"), kLae2);
}

TEST(ListingRowOf, IsTheRecordsRowOnlyForARecordOfTheOpenFile) {
    struct Row {
        check::Finding finding;
        int expected;
    };
    const std::vector<Row> rows = {
        {{"a_stream0.ipl", check::FindingAt::Record, 7, "m"}, 7},
        {{"a_stream0.ipl", check::FindingAt::Record, 0, "m"}, -1},
        {{"a_stream0.ipl", check::FindingAt::Record, 1LL << 31, "m"}, -1},
        {{"a_stream0.ipl", check::FindingAt::File, 0, "m"}, -1},
        {{"a.ipl", check::FindingAt::Line, 7, "m"}, -1},
        {{"b_stream0.ipl", check::FindingAt::Record, 7, "m"}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(check::FindingLine(row.finding));
        EXPECT_EQ(ListingRowOf(row.finding, "a_stream0.ipl"), row.expected);
    }
}

}  // namespace
}  // namespace velmora
