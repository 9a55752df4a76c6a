/*
 * Looks up list paths in a small folder on disk and checks which file each one reaches, or which
 * message refuses it. The fixture writes the folder, and its Find turns a GamePath or a thrown
 * Error into one string, so a table row needs a single expected value. One test covers case,
 * separators and paths that climb out; the other, left out on Windows, adds names that differ only
 * in case.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "io/file_io.h"
#include "io/game_path.h"
#include "io/utf8_path.h"
#include "ipl/error.h"
#include "support/game_folder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

class GamePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::GameFolder game;
        game.Add("data/gta.dat", "gta");
        game.Add("data/maps/LA/LAn.ide", "lan");
        game.Add("data/maps/LA/lae2.IPL", "lae2");
        game.Add("Models/gta3.img", "img");
        game.WriteTo(scratch_.path());
    }

    // The relative path found, or the message.
    std::string Find(const std::string& path) {
        try {
            const GamePath found = paths_.Find(path);
            // Both paths must lead to the same contents, so a wrong full path fails here even when
            // the relative one is right.
            EXPECT_EQ(ReadWholeFile(found.full), ReadWholeFile(Utf8FromPath(scratch_.path() / PathFromUtf8(found.relative))));
            return found.relative;
        } catch (const Error& e) {
            return e.what();
        }
    }

    testing::TempFolder scratch_{"game-path"};
    // Must follow scratch_, whose path it takes. It is built before SetUp writes the files, so
    // lookups have to see files that appear later.
    GameFolderPaths paths_{Utf8FromPath(scratch_.path())};
};

TEST_F(GamePathTest, FindsEachComponentIgnoringCaseAndRefusesPathsOutOfTheFolder) {
    // Depth along the way decides: DATA\MAPS\.. is back at depth 1 and goes on, while data\..\..
    // falls below 0 and is refused.
    const struct {
        const char* path;
        std::string found;
    } rows[] = {
        {"DATA\\MAPS\\LA\\LAN.IDE", "data/maps/LA/LAn.ide"},
        {"data\\maps\\la\\lae2.ipl", "data/maps/LA/lae2.IPL"},
        {"models/GTA3.IMG", "Models/gta3.img"},
        {"DATA\\\\MAPS\\.\\LA\\LAN.IDE", "data/maps/LA/LAn.ide"},  // empty and "." components name nothing
        {"data\\maps\\la\\none.ide", kNotInGameFolderMessage},
        {"data\\gta.dat\\x.ide", kNotInGameFolderMessage},  // through a file
        {"", kNotInGameFolderMessage},
        {"..\\gta.dat", kLeavesGameFolderMessage},
        {"DATA\\MAPS\\..\\GTA.DAT", "data/gta.dat"},
        {"data\\..\\..\\gta.dat", kLeavesGameFolderMessage},
        {"\\data\\gta.dat", kLeavesGameFolderMessage},
        {"/etc/passwd", kLeavesGameFolderMessage},
        {"C:\\gta\\data\\gta.dat", kLeavesGameFolderMessage},
        {"c:data\\gta.dat", kLeavesGameFolderMessage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Find(row.path), row.found);
    }
}

#ifndef _WIN32
// Only a file system that keeps case apart can hold both names.
TEST_F(GamePathTest, PrefersTheExactNameThenTheFirstInByteOrder) {
    testing::GameFolder more;
    more.Add("data/maps/la/LAN.ide", "other case");
    more.Add("data/maps/la/Lan.ide", "other case");
    more.Add("data/maps/LA/lan.IDE", "other case");
    more.WriteTo(scratch_.path());
    EXPECT_EQ(Find("data/maps/LA/LAn.ide"), "data/maps/LA/LAn.ide");
    // Byte order alone would pick the folder LA, since L (0x4C) sorts before l (0x6C); the exact
    // "la" has to win first.
    EXPECT_EQ(Find("data/maps/la/LAN.IDE"), "data/maps/la/LAN.ide");  // "la" exactly, then "LAN.ide" < "Lan.ide"
}
#endif

}  // namespace
}  // namespace velmora
