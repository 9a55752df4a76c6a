// The chosen game folder's read without a window: the model names and the
// map's arrays from one load, sharing the names and the warnings of the
// files whose names could not be read; a folder that is none refused; and
// a stop asked at any point of the read ending it with Cancelled.

#include "desk/chosen_game_folder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "io/utf8_path.h"
#include "ipl/error.h"
#include "support/error_of.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using testing::StreamIpl;
using testing::Text;

class ChosenGameFolderRead : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ImgBuilder gta3;
        gta3.Add("lan_stream0.ipl", StreamIpl({{4000, 10.0f, -1}}));
        testing::GameFolder game;
        game.Add("data/default.dat", "");
        game.Add("data/gta.dat",
                 Text({"IDE DATA\\MAPS\\LAN.IDE", "IDE DATA\\MAPS\\GONE.IDE", "IPL DATA\\MAPS\\LAN.IPL"}));
        game.Add("data/maps/lan.ide", Text({"objs", "4000, pier, lan, 299, 0", "4001, lod_pier, lan, 299, 0", "end"}));
        game.Add("data/maps/lan.ipl", Text({"inst", "4001, lod_pier, 0, 10, 5, 0, 0, 0, 0, 1, -1", "end"}));
        game.Add("models/gta3.img", gta3.Bytes());
        game.Add("models/gta_int.img", testing::ImgBuilder().Bytes());
        game.WriteTo(scratch_.path());
    }

    std::string Folder() const { return Utf8FromPath(scratch_.path()); }

    testing::TempFolder scratch_{"chosen-folder"};
};

TEST_F(ChosenGameFolderRead, GivesTheNamesAndTheMapOfOneLoad) {
    const ChosenGameFolder chosen = ReadChosenGameFolder(Folder());
    ASSERT_EQ(chosen.names.size(), 4002u);
    EXPECT_EQ(chosen.names[4000], "pier");
    EXPECT_EQ(chosen.names[4001], "lod_pier");
    EXPECT_EQ(chosen.names[3999], "");
    ASSERT_NE(chosen.map, nullptr);
    EXPECT_EQ(chosen.map->model_names, chosen.names);
    EXPECT_EQ(chosen.map->points.size(), 2u);
    EXPECT_EQ(chosen.map->ModelName(chosen.map->points.model[0]), "pier");
    EXPECT_EQ(chosen.map->unread_names,
              std::vector<std::string>{"warning: data/gta.dat: line 2: DATA\\MAPS\\GONE.IDE: the game folder holds "
                                       "no such file; models defined only there are listed as \"dummy\""});
    EXPECT_EQ(chosen.map->folder, "");  // the window's to fill, as it shows it
    ASSERT_NE(chosen.loaded, nullptr);
    EXPECT_FALSE(chosen.loaded->folder().files.empty());
}

TEST_F(ChosenGameFolderRead, RefusesAFolderThatIsNone) {
    EXPECT_EQ(testing::ErrorOf([&] { ReadChosenGameFolder(Utf8FromPath(scratch_.path() / "data")); }),
              kNoGameFolderMessage);
}

TEST_F(ChosenGameFolderRead, StopsWhereverItsCallerAsks) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    ReadChosenGameFolder(Folder(), [&](std::uint64_t done, std::uint64_t total) {
        heard.emplace_back(done, total);
        return true;
    });
    // The files, then the load and each map file at the count's end.
    ASSERT_GE(heard.size(), 3u);
    const std::uint64_t files = heard.back().second;
    EXPECT_EQ(heard.back(), std::make_pair(files, files));
    for (std::size_t stop = 0; stop < heard.size(); ++stop) {
        SCOPED_TRACE("false at call " + std::to_string(stop + 1) + " of " + std::to_string(heard.size()));
        std::size_t asked = 0;
        EXPECT_THROW(ReadChosenGameFolder(Folder(), [&](std::uint64_t, std::uint64_t) { return asked++ < stop; }),
                     Cancelled);
        EXPECT_EQ(asked, stop + 1);
    }
}

}  // namespace
}  // namespace velmora
