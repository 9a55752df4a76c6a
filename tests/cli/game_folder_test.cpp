// velmora-cli with --game: the game folder read from disk as the game reads
// it (paths in odd case, files missing, paths out of the folder), files given
// to stand in for the folder's, and the model names the conversions take
// from it. Every folder is built byte by byte in a scratch folder; the rules
// themselves are the game room's and have their own tests.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/companion.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/game_folder_files.h"
#include "support/ipl_file.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Result = CompanionResult;

using Record = StreamRecord;

const std::string kLae2 = Text({
    "# LA east",                                    // 1
    "inst",                                         // 2
    "4010, lod_pier, 0, 0, 0, 0, 0, 0, 0, 1, -1",   // 3: instance 0
    "4000, pier, 0, 0, 0, 0, 0, 0, 0, 1, 0",        // 4
    "19001, ghost, 0, 5, 0, 0, 0, 0, 0, 1, -1",     // 5: no IDE defines it
    "end",
});

// The stream IPL of lae2 as the folder holds it: record 2 names a model no
// IDE defines.
const std::string kStream = StreamIpl({{4000, 0, 0}, {19002, 0, -1}});

// A small folder as a modder's disk holds it: folders and files in mixed
// case, the lists naming them in upper case with backslashes.
GameFolder SmallGame() {
    GameFolder game;
    game.Add("data/default.dat", Text({"# default files", "IDE DATA\\DEFAULT.IDE"}));
    game.Add("data/gta.dat", Text({
                                 "# the map",                   // 1
                                 "IMG MODELS\\GONE.IMG",        // 2: missing
                                 "IDE DATA\\MAPS\\LA\\LAE.IDE",  // 3
                                 "IDE DATA\\MAPS\\LA\\GONE.IDE", // 4: missing
                                 "IPL DATA\\MAPS\\LA\\LAE2.IPL", // 5
                                 "IPL ..\\OUTSIDE.IPL",         // 6: out of the folder
                                 "IDE",                         // 7: no path
                                 "EXIT",
                             }));
    game.Add("data/Default.ide", Text({"objs", "4000, pier, lae2, 300, 0", "end"}));
    game.Add("data/Maps/la/LAe.ide", Text({"objs", "4010, lod_pier, lae2, 300, 0", "end", "2dfx", "end"}));
    game.Add("data/Maps/la/lae2.IPL", kLae2);
    ImgBuilder gta3;
    gta3.Add("pier.dff", std::string(5000, 'm'));
    gta3.Add("LAE2_stream0.ipl", kStream);
    gta3.Add("readme.txt", "not an ipl");
    game.Add("models/GTA3.img", gta3.Bytes());
    game.Add("models/gta_int.IMG", ImgBuilder().Bytes());
    return game;
}

// What the small folder's check prints, line by line.
const std::vector<std::string> kSmallGameLines = {
    "data/gta.dat: line 2: MODELS\\GONE.IMG: The game folder holds no such file",
    "data/gta.dat: line 4: DATA\\MAPS\\LA\\GONE.IDE: The game folder holds no such file",
    "data/gta.dat: line 6: ..\\OUTSIDE.IPL: The path leads out of the game folder, where nothing is read",
    "data/gta.dat: line 7: IDE line without a file: the game has nothing to load",
    "data/Maps/la/lae2.IPL: line 5: model 19001 is defined in no IDE file: the game has no model to place",
    "models/GTA3.img/LAE2_stream0.ipl: record 2: model 19002 is defined in no IDE file: the game crashes "
    "when it streams this in",
};

std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

class GameFolderCommand : public Companion {
protected:
    void SetUp() override {
        SmallGame().WriteTo(dir_ / "game");
        // Beside the folder, where its list points: never read.
        WriteFile(dir_ / "OUTSIDE.IPL", Text({"inst", "1, x, 0, 0, 0, 0, 0, 0, 0, 1, 77", "end"}));
    }
};

TEST_F(GameFolderCommand, ReadsTheFolderAsTheGameDoesAndSaysWhatItFinds) {
    const Result r = Run("check --game game");
    EXPECT_EQ(r.out, Joined(kSmallGameLines));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
}

// Each FILE stands in for the folder's file or archive entry of its name,
// under its own name; the rest of the folder is checked as it is.
TEST_F(GameFolderCommand, FilesGivenStandInForTheFoldersOwn) {
    WriteFile(dir_ / "lae2.ipl", Text({"inst", "4010, lod_pier, 0, 0, 0, 0, 0, 0, 0, 1, -1", "end"}));
    WriteFile(dir_ / "lae2_stream0.ipl", StreamIpl({{4000, 0, 0}, {4000, 0, 7}}));
    WriteFile(dir_ / "new_stream0.ipl", StreamIpl({{4000, 0, -1}}));
    ImgBuilder gta3;
    gta3.Add("lae2_stream0.ipl", StreamIpl({{19003, 0, -1}}));
    fs::create_directories(dir_ / "copy");
    WriteFile(dir_ / "copy/gta3.img", gta3.Bytes());

    struct Row {
        const char* name;
        const char* files;
        std::vector<std::string> replaced;  // the small folder's lines 4 and 5, as they now read
        std::string err;
    };
    const Row rows[] = {
        {"an edited text IPL", "lae2.ipl", {kSmallGameLines[5]}, ""},
        {"an edited stream IPL", "lae2_stream0.ipl",
         {kSmallGameLines[4], "lae2_stream0.ipl: record 2: LOD 7 is past the 3 instances of lae2.IPL"}, ""},
        {"an edited archive", "copy/gta3.img",
         {kSmallGameLines[4], "copy/gta3.img/lae2_stream0.ipl: record 1: model 19003 is defined in no IDE "
                              "file: the game crashes when it streams this in"},
         ""},
        {"a file the folder has not", "lae2.ipl new_stream0.ipl", {kSmallGameLines[5]},
         "new_stream0.ipl: The game folder has no file or archive entry of this name: the game never "
         "reads it.\n"},
        {"a file that cannot be read", "gone.ipl", {kSmallGameLines[4], kSmallGameLines[5]},
         "gone.ipl: Cannot open file \"" + (dir_ / "gone.ipl").string() + "\". No such file or directory.\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> expected(kSmallGameLines.begin(), kSmallGameLines.begin() + 4);
        expected.insert(expected.end(), row.replaced.begin(), row.replaced.end());
        const Result r = Run(std::string("check --game game ") + row.files);
        EXPECT_EQ(r.out, Joined(expected));
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.status, 1);
    }
}

TEST_F(GameFolderCommand, AFolderWithoutGtaDatIsNoGameFolder) {
    fs::create_directories(dir_ / "empty/data");
    WriteFile(dir_ / "empty/data/default.dat", "");
    for (const char* folder : {"empty", "missing", "game/data/gta.dat"}) {
        SCOPED_TRACE(folder);
        const Result r = Run(std::string("check --game ") + folder);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, std::string(folder) + ": This is no game folder: it has no data/gta.dat.\n");
        EXPECT_EQ(r.status, 1);
    }
}

// Warnings alone exit 0, with --limit and --lod-distance deciding what is
// found; a problem exits 1.
TEST_F(GameFolderCommand, OnlyProblemsFailTheCheck) {
    GameFolder clean;
    clean.Add("data/default.dat", "");
    clean.Add("data/gta.dat", Text({"IDE DATA\\A.IDE", "IPL DATA\\A.IPL"}));
    clean.Add("data/a.ide", Text({"objs", "4000, pier, a, 300, 0", "4010, lod_pier, a, 300, 0", "end"}));
    clean.Add("data/a.ipl", Text({"inst", "4010, lod_pier, 0, 0, 0, 0, 0, 0, 0, 1, -1", "end"}));
    ImgBuilder gta3;
    gta3.Add("a_stream0.ipl", StreamIpl({{4000, 50, 0}}));
    clean.Add("models/gta3.img", gta3.Bytes());
    clean.Add("models/gta_int.img", ImgBuilder().Bytes());
    clean.WriteTo(dir_ / "clean");
    WriteFile(dir_ / "a.ipl", Text({"inst", "4010, lod_pier, 0, 0, 0, 0, 0, 0, 0, 1, -1", "end"}));

    const std::string far =
        "models/gta3.img/a_stream0.ipl: record 1: warning: LOD 0 of (4000, pier) -> a.ipl line 2 (4010, "
        "lod_pier) stands 50.0 units away: the game draws that object as this one's LOD\n";
    // A file given that stands in for nothing is a problem: the game never
    // reads it, so what was meant to be checked was not.
    WriteFile(dir_ / "typo.ipl", Text({"inst", "4010, lod_pier, 0, 0, 0, 0, 0, 0, 0, 1, -1", "end"}));
    const std::string matches_nothing =
        "typo.ipl: The game folder has no file or archive entry of this name: the game never reads it.\n";
    const struct {
        const char* args;
        std::string out;
        int status;
        std::string err = "";
    } rows[] = {
        {"typo.ipl", "", 1, matches_nothing},
        {"--lod-distance 49.5 typo.ipl", far, 1, matches_nothing},
        {"a.ipl", "", 0},  // beside the folder, a stand-in for its own a.ipl
        {"", "", 0},
        {"--lod-distance 50", "", 0},
        {"--lod-distance 49.5", far, 0},
        {"--limit ipl-slots=2",
         "models/gta3.img/a_stream0.ipl: this takes IPL slot 3: the game has 2 (its own, one per text IPL, "
         "one per .ipl archive entry) and writes past them (--limit ipl-slots)\n",
         1},
        {"--limit ipl-slots=3 --lod-distance 0 --limit model-ids=4011", far, 0},
        // Both ends named: the stream's model from the IDE files.
        {"--lods", "models/gta3.img/a_stream0.ipl: record 1: LOD 0 of (4000, pier) -> a.ipl line 2 (4010, lod_pier)\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        const Result r = Run(std::string("check --game clean ") + row.args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.status, row.status);
    }
}

TEST_F(GameFolderCommand, UsageErrorsExitWith2) {
    const struct {
        const char* args;
        const char* first_line;
    } rows[] = {
        {"check", "velmora-cli: check needs a FILE to check, or --game DIR"},
        {"check --game game --limit ipl-slots", "velmora-cli: --limit ipl-slots: expected NAME=N, such as ipl-slots=512"},
        {"check --game game --limit slots=3",
         "velmora-cli: --limit slots=3: no limit is called 'slots'; the limits are model-ids, ipl-lod-entities, "
         "inst-ipls, ipl-slots"},
        {"check --game game --limit ipl-slots=0",
         "velmora-cli: --limit ipl-slots=0: '0' is not a whole number from 1 to 1048576"},
        {"check --limit ipl-slots=300 lae2.ipl", "velmora-cli: --limit requires --game"},
        {"check --game game --lod-distance -1",
         "velmora-cli: --lod-distance -1: expected a distance of 0 or more units, such as 100 or 25.5"},
        {"check --game game --lod-distance 1,5",
         "velmora-cli: --lod-distance 1,5: expected a distance of 0 or more units, such as 100 or 25.5"},
        {"check --game", "velmora-cli: --game: 1 required DIR missing"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        const Result r = Run(row.args);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), row.first_line);
        EXPECT_EQ(r.status, 2);
    }
}

// Field 1 names the model as the IDE file writes it; an ID no IDE file
// defines keeps "dummy". Without --game nothing changes (the conversions'
// own tests hold the bytes).
TEST_F(GameFolderCommand, ConversionsNameTheModelsOfTheFolder) {
    WriteFile(dir_ / "lae2_stream0.ipl", kStream);
    const std::string named =
        "4000, pier, 0, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, 0\r\n"
        "19002, dummy, 0, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\n";
    const std::string listing = "inst\r\n" + named + "end\r\ncars\r\nend\r\n";
    // The folder's missing files are the check's business; the two IDE
    // files the lists name and that are there give the names. GONE.IDE is
    // named, though, so this folder first loses that line.
    GameFolder fixed = SmallGame();
    fixed.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LA\\LAE.IDE", "IPL DATA\\MAPS\\LA\\LAE2.IPL"}));
    fixed.WriteTo(dir_ / "fixed");

    Result r = Run("to-text --game fixed lae2_stream0.ipl");
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    r = Run("img to-text fixed/models/GTA3.img LAE2_STREAM0.IPL -o - --game fixed");
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

// A folder read in part still names what its readable IDE files define;
// each list or IDE file that cannot be read is one warning, said once
// however many inputs there are, and "dummy" stands for its models.
TEST_F(GameFolderCommand, ConversionsNameWhatAFolderReadInPartDefines) {
    WriteFile(dir_ / "lae2_stream0.ipl", kStream);
    WriteFile(dir_ / "copy_stream0.ipl", kStream);
    // LAE.IDE defines 4010 only; 4000 was in DEFAULT.IDE, here missing too.
    GameFolder broken = SmallGame();
    broken.Remove("data/Default.ide");
    broken.WriteTo(dir_ / "broken");
    WriteFile(dir_ / "lod_stream0.ipl", StreamIpl({{4010, 0, -1}}));

    const std::string warnings =
        "broken: warning: data/default.dat: line 2: DATA\\DEFAULT.IDE: the game folder holds no such file; "
        "models defined only there are listed as \"dummy\"\n"
        "broken: warning: data/gta.dat: line 4: DATA\\MAPS\\LA\\GONE.IDE: the game folder holds no such file; "
        "models defined only there are listed as \"dummy\"\n";
    const std::string dummies =
        "4000, dummy, 0, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, 0\r\n"
        "19002, dummy, 0, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\n";
    const std::string listing = "inst\r\n" + dummies + "end\r\ncars\r\nend\r\n";
    const std::string lod_listing =
        "inst\r\n4010, lod_pier, 0, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\n"
        "end\r\ncars\r\nend\r\n";

    Result r = Run("to-text --game broken lod_stream0.ipl lae2_stream0.ipl copy_stream0.ipl -d out",
                   "mkdir out &&");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, warnings);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ReadFile(dir_ / "out/lod_stream0.ipl"), lod_listing);
    EXPECT_EQ(ReadFile(dir_ / "out/lae2_stream0.ipl"), listing);

    r = Run("img to-text broken/models/GTA3.img LAE2_STREAM0.IPL -o - --game broken");
    EXPECT_EQ(r.out, listing);
    EXPECT_EQ(r.err, warnings);
    EXPECT_EQ(r.status, 0);

    // No game folder at all is still a failure.
    r = Run("to-text --game nowhere lae2_stream0.ipl");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "nowhere: This is no game folder: it has no data/gta.dat.\n");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace velmora::testing
