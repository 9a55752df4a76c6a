// A game folder read from disk: the lists, then every file they name found
// by the one ignoring-case rule, failures kept with their file, stand-ins
// in place of the folder's own, only the .ipl entries of an archive, and
// a reading stopped when its caller asks.

#include "io/game_folder.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/game_path.h"
#include "io/utf8_path.h"
#include "ipl/error.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

// Turns raw bytes into text, so they can be compared with a literal and a failure prints words
// instead of numbers.
std::string AsString(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// Gives each test a fresh game folder whose names differ in case from the list lines that name
// them, so on a file system that keeps case apart a line is found only by a lookup that ignores
// it. The folder is complete once SetUp ends; a test that needs another state changes it through
// scratch_ before it reads.
class GameFolderRead : public ::testing::Test {
protected:
    void SetUp() override {
        testing::ImgBuilder gta3;
        // The order matters: the model sits between the two IPLs, so an IPL's index in the
        // directory and its index among the IPLs read come apart. The upper-case extension of
        // notes.IPL must count as .ipl too.
        gta3.Add("LAN_stream0.ipl", "bnry-stream");
        gta3.Add("lan.dff", "a model, never read");
        gta3.Add("notes.IPL", "text ipl");
        game_.Add("data/default.dat", "IDE DATA\\DEFAULT.IDE\r\n");
        game_.Add("data/gta.dat",
                  "IDE DATA\\MAPS\\LA\\LAN.IDE\r\n"       // 1
                  "IPL DATA\\MAPS\\LA\\LAN.IPL\r\n"       // 2
                  "IDE DATA\\MAPS\\LA\\GONE.IDE\r\n"      // 3: missing
                  "COLFILE 0 MODELS\\COLL\\LAN.COL\r\n");  // 4
        game_.Add("data/default.ide", "default");
        game_.Add("data/maps/LA/LAn.ide", "lan ide");
        game_.Add("data/maps/LA/LAN.ipl", "lan ipl");
        game_.Add("Models/coll/LAN.col", "col");
        game_.Add("Models/GTA3.img", gta3.Bytes());
        // An archive with no entries still gets its own place among the files.
        game_.Add("Models/gta_int.img", testing::ImgBuilder().Bytes());
        game_.WriteTo(scratch_.path());
    }

    std::string Folder() const { return Utf8FromPath(scratch_.path()); }

    testing::GameFolder game_;
    testing::TempFolder scratch_{"game-folder"};
};

TEST_F(GameFolderRead, ReadsWhatTheListsNameInLoadOrderAndKeepsEachFailure) {
    const std::unique_ptr<LoadedGameFolder> loaded = ReadGameFolder(Folder(), {}, GameFolderPart::Whole);
    const game::GameFolder& folder = loaded->folder();
    // The list of default.dat comes first and that of gta.dat second, and the files they name
    // follow in the same order below.
    ASSERT_EQ(folder.lists.size(), 2u);
    EXPECT_EQ(folder.lists[1].place, "data/gta.dat");
    std::vector<std::string> places;
    for (const game::FolderFile& file : folder.files) places.push_back(file.place);
    EXPECT_EQ(places, (std::vector<std::string>{"Models/GTA3.img", "Models/gta_int.img", "data/default.ide",
                                                "data/maps/LA/LAn.ide", "data/maps/LA/LAN.ipl",
                                                "DATA\\MAPS\\LA\\GONE.IDE"}));
    EXPECT_EQ(AsString(folder.files[3].bytes), "lan ide");
    // The archive: its directory, and the bytes of its .ipl entries only.
    const game::FolderFile& gta3 = folder.files[0];
    EXPECT_EQ(gta3.entries.size(), 3u);
    ASSERT_EQ(gta3.ipls.size(), 2u);
    EXPECT_EQ(gta3.ipls[0].place, "Models/GTA3.img/LAN_stream0.ipl");
    // Only the 11 characters of "bnry-stream" are compared, since an archive entry fills whole
    // 2048-byte sectors and its bytes can run on past the text.
    EXPECT_EQ(AsString(gta3.ipls[0].bytes).substr(0, 11), "bnry-stream");
    // This is an index into entries, not into ipls: lan.dff takes number 1 in between.
    EXPECT_EQ(gta3.ipls[1].entry, 2u);
    // A file the list names and the folder lacks is kept with its failure.
    for (const game::FolderFile& file : folder.files)
        EXPECT_EQ(file.failure, file.place == "DATA\\MAPS\\LA\\GONE.IDE" ? kNotInGameFolderMessage : "") << file.place;
}

TEST_F(GameFolderRead, ModelsOnlyReadsTheIdeFiles) {
    const std::unique_ptr<LoadedGameFolder> loaded = ReadGameFolder(Folder(), {}, GameFolderPart::ModelsOnly);
    std::vector<std::string> places;
    for (const game::FolderFile& file : loaded->folder().files) places.push_back(file.place);
    // Without the archives and LAN.ipl the same file has another index than in a whole reading:
    // LAn.ide moves from 3 to 1. The missing IDE file still keeps its place.
    EXPECT_EQ(places, (std::vector<std::string>{"data/default.ide", "data/maps/LA/LAn.ide",
                                                "DATA\\MAPS\\LA\\GONE.IDE"}));
}

TEST_F(GameFolderRead, AFolderWithoutGtaDatIsNoGameFolder) {
    // default.dat and the other files stay, so the missing gta.dat alone decides.
    std::filesystem::remove(scratch_.path() / "data/gta.dat");
    try {
        ReadGameFolder(Folder(), {}, GameFolderPart::Whole);
        // Reached only when nothing was thrown; without it the test would pass on a reading that
        // succeeds.
        FAIL() << "read";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kNoGameFolderMessage);
    }
}

TEST_F(GameFolderRead, AStandInTakesThePlaceOfTheFileOrEntryOfItsName) {
    std::vector<StandIn> stand_ins;
    // Matched by bare name, whatever the case or folder: lan.IPL stands in for
    // data/maps/LA/LAN.ipl. The first field is the place reported afterwards, the fourth the
    // bytes.
    stand_ins.push_back({"edit/lan.IPL", "lan.IPL", false, "edited lan", false});
    // The same rule reaches into archives: this one replaces the entry LAN_stream0.ipl of
    // GTA3.img.
    stand_ins.push_back({"edit/lan_STREAM0.ipl", "lan_STREAM0.ipl", false, "edited stream", false});
    // No file or entry has this name, which must not make the reading fail.
    stand_ins.push_back({"edit/none.ipl", "none.ipl", false, "nothing", false});
    const std::unique_ptr<LoadedGameFolder> loaded =
        ReadGameFolder(Folder(), std::move(stand_ins), GameFolderPart::Whole);
    const game::GameFolder& folder = loaded->folder();
    EXPECT_EQ(folder.files[4].place, "edit/lan.IPL");
    EXPECT_EQ(AsString(folder.files[4].bytes), "edited lan");
    EXPECT_EQ(folder.files[0].ipls[0].place, "edit/lan_STREAM0.ipl");
    EXPECT_EQ(AsString(folder.files[0].ipls[0].bytes), "edited stream");
    const std::vector<StandIn>& used = loaded->stand_ins();
    EXPECT_TRUE(used[0].used);
    EXPECT_TRUE(used[1].used);
    EXPECT_FALSE(used[2].used);
}

TEST_F(GameFolderRead, ProgressMovesByFilesAndFalseStopsTheReading) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> heard;
    ReadGameFolder(Folder(), {}, GameFolderPart::Whole, [&](std::uint64_t done, std::uint64_t total) {
        heard.emplace_back(done, total);
        return true;
    });
    // gta3, gta_int, default.ide, then gta.dat's four lines; once more at the end.
    const std::vector<std::pair<std::uint64_t, std::uint64_t>> all = {{0, 7}, {1, 7}, {2, 7}, {3, 7},
                                                                      {4, 7}, {5, 7}, {6, 7}, {7, 7}};
    // The missing GONE.IDE and LAN.COL, which gets no place among the files, each count as a file
    // done; without them the total would be 5, not 7.
    EXPECT_EQ(heard, all);

    // A stop at the start, in the middle and at the closing call: a refusal at the very end still
    // throws Cancelled, though no file is left to read.
    for (const std::uint64_t stop_at : {std::uint64_t{0}, std::uint64_t{3}, std::uint64_t{7}}) {
        SCOPED_TRACE(stop_at);
        std::uint64_t calls = 0;
        EXPECT_THROW(ReadGameFolder(Folder(), {}, GameFolderPart::Whole,
                                    [&](std::uint64_t done, std::uint64_t) {
                                        ++calls;
                                        return done < stop_at;
                                    }),
                     Cancelled);
        EXPECT_EQ(calls, stop_at + 1);
    }
}

#ifndef _WIN32
// Only a file system that keeps case apart can hold both names.
TEST_F(GameFolderRead, FindsAFileInAFolderByTheFolderReadersRule) {
    testing::GameFolder more;
    more.Add("mods/lae2.IPL", "upper");
    more.Add("mods/lae2.ipl", "lower");
    more.Add("mods/LAE2_stream0.ipl", "exact");
    // Adding a file below it makes sub.ipl a folder, so a match by name alone is not enough.
    more.Add("mods/sub.ipl/x", "a folder");
    more.WriteTo(scratch_.path());
    const std::string mods = Utf8FromPath(scratch_.path() / "mods");
    // LAE2.ipl matches no name exactly, so both lae2 files compete: they first differ at I (0x49)
    // against i (0x69), and lae2.IPL wins.
    const struct {
        const char* name;
        std::string found;  // "" for none
    } rows[] = {
        {"lae2.ipl", "lae2.ipl"},                // the exact name first
        {"LAE2.ipl", "lae2.IPL"},                // else the first in byte order
        {"lae2_STREAM0.IPL", "LAE2_stream0.ipl"},
        {"none.ipl", ""},
        {"sub.ipl", ""},                         // a folder is no file
        {"../gta.dat", ""},                      // a name, not a path
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string> found = FindInFolder(mods, row.name);
        // Compares the name as the folder spells it, not as it was asked for; a search that finds
        // nothing becomes the empty string of the rows.
        EXPECT_EQ(found ? Utf8FromPath(PathFromUtf8(*found).filename()) : "", row.found);
    }
}
#endif

}  // namespace
}  // namespace velmora
