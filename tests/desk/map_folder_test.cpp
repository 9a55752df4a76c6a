// The map's arrays of a loaded game folder, without a window: every
// instance of the archives' stream IPLs and the text IPLs in the game's
// load order, numbered by record or line, a line that does not read kept
// in the numbering but never placed, and the text IPLs' LOD targets found
// by name ignoring case.

#include "desk/map_folder.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/limits.h"
#include "game/loaded_folder.h"
#include "game/model_names.h"
#include "io/game_folder.h"
#include "io/utf8_path.h"
#include "io/work_progress.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using testing::StreamIpl;
using testing::Text;

// Each test reads the same small folder, written to disk and loaded afresh in SetUp: a stream IPL
// of two records, then two text IPLs with one "inst" line that does not read. The expected indexes
// in the tests follow from the order and number of these entries, so adding or moving one shifts
// them.
class MapFolderRead : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ImgBuilder gta3;
        gta3.Add("LAN_stream0.ipl", StreamIpl({{4000, 10.0f, 0}, {4000, 12.0f, -1}}));
        testing::GameFolder game;
        game.Add("data/default.dat", "");
        // LAN comes before LAE, so load order differs from alphabetical order and a read that
        // sorted by name would fail.
        game.Add("data/gta.dat", Text({"IPL DATA\\MAPS\\LAN.IPL", "IPL DATA\\MAPS\\LAE.IPL"}));
        // Interior 259 is 256 + 3, and area 3 is expected from it. The second instance has "x"
        // where its x coordinate belongs, so it cannot be read; the spaces between its fields are
        // not the cause.
        game.Add("data/maps/lan.ipl", Text({"inst", "4001, lod_a, 259, 10, 5, 0, 0, 0, 0, 1, -1",
                                            "4002 lod_b 0 x -3 7 0 0 0 1 -1", "end"}));
        game.Add("data/maps/lae.ipl", Text({"# east", "inst", "4003, c, 0, -20, 30, 1, 0, 0, 0, 1, -1", "end"}));
        game.Add("models/gta3.img", gta3.Bytes());
        game.Add("models/gta_int.img", testing::ImgBuilder().Bytes());
        game.WriteTo(scratch_.path());
        read_ = ReadGameFolder(Utf8FromPath(scratch_.path()), {}, GameFolderPart::Whole);
        loaded_ = std::make_unique<game::LoadedFolder>(game::LoadFolder(read_->folder(), game::NameLimits()));
    }

    testing::TempFolder scratch_{"map-folder"};
    // Declared before loaded_, which is built from its folder, so that it is destroyed after it.
    std::unique_ptr<LoadedGameFolder> read_;
    std::unique_ptr<game::LoadedFolder> loaded_;
};

TEST_F(MapFolderRead, KeepsEveryInstanceInLoadOrderNumberedByRecordOrLine) {
    const std::shared_ptr<MapFolder> map = ReadMapFolder(*loaded_);
    struct File {
        std::string place, name;
        bool stream;
        std::uint32_t first, count;
    };
    std::vector<File> files;
    for (const MapFolderFile& f : map->files) files.push_back({f.place, f.name, f.stream, f.first, f.count});
    // Each first is the sum of the counts before it: 0, then 0 + 2 = 2, then 2 + 2 = 4.
    const std::vector<File> expected = {
        {"models/gta3.img/LAN_stream0.ipl", "LAN_stream0.ipl", true, 0, 2},
        {"data/maps/lan.ipl", "lan.ipl", false, 2, 2},
        {"data/maps/lae.ipl", "lae.ipl", false, 4, 1},
    };
    // Asserted, not just expected, because the loop below indexes both lists by the same i.
    ASSERT_EQ(files.size(), expected.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(expected[i].place);
        EXPECT_EQ(files[i].place, expected[i].place);
        EXPECT_EQ(files[i].name, expected[i].name);
        EXPECT_EQ(files[i].stream, expected[i].stream);
        EXPECT_EQ(files[i].first, expected[i].first);
        EXPECT_EQ(files[i].count, expected[i].count);
    }
    const MapPoints& points = map->points;
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(points.instances, 5u);
    EXPECT_EQ(map->number, (std::vector<std::uint32_t>{1, 2, 2, 3, 3}));
    EXPECT_EQ(map->file, (std::vector<std::uint16_t>{0, 0, 1, 1, 2}));
    // Point 3 is left out, as its line did not read.
    for (const auto& [point, model] : {std::pair{0, 4000}, {1, 4000}, {2, 4001}, {4, 4003}})
        EXPECT_EQ(points.model[point], model) << point;
    // The first record's LOD stays 0 as written, an index into lan.ipl's instances; it is not
    // turned into 2, the point where that instance stands.
    EXPECT_EQ(points.lod, (std::vector<std::int32_t>{0, -1, -1, -1, -1}));
    EXPECT_EQ(points.x[4], -20.0f);
    EXPECT_EQ(points.y[4], 30.0f);
    // Line 3 of lan.ipl does not read: counted, never drawn.
    EXPECT_EQ(points.no_position_instances, 1u);
    EXPECT_TRUE(points.flags[3] & kNoPosition);
    EXPECT_EQ(points.areas, (std::vector<int>{0, 3}));
    EXPECT_EQ(points.bounds.min_x, -20.0f);
    EXPECT_EQ(points.bounds.max_y, 30.0f);
}

TEST_F(MapFolderRead, FindsATextIplsLodTargetsByNameIgnoringCase) {
    const std::shared_ptr<MapFolder> map = ReadMapFolder(*loaded_);
    const MapFolder::TextIpl* lan = map->TextIplNamed("LAN.IPL");
    ASSERT_NE(lan, nullptr);
    EXPECT_EQ(lan->place, "data/maps/lan.ipl");
    // The unread line keeps its slot, so a LOD index still counts the same instances as the file
    // does.
    ASSERT_EQ(lan->lods.size(), 2u);
    EXPECT_EQ(lan->lods[0].line, 2);
    EXPECT_EQ(lan->lods[0].model, "lod_a");
    EXPECT_TRUE(lan->lods[0].placed);
    EXPECT_EQ(lan->lods[1].line, 3);
    EXPECT_FALSE(lan->lods[1].placed);
    EXPECT_EQ(map->TextIplNamed("lax.ipl"), nullptr);
}

TEST_F(MapFolderRead, StopsWhenItsCallerAsks) {
    int asked = 0;
    // The callback returns true once and then false; the count of 2 shows that the read does not
    // ask again after being told to stop.
    EXPECT_THROW(ReadMapFolder(*loaded_, [&] { return ++asked < 2; }), Cancelled);
    EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace velmora
