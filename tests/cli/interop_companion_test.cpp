// velmora-cli export and import, run as a user runs them: a small game
// folder built byte by byte, its text IPL, a stream IPL in its archive, and
// scripts written as mappers write them.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/companion.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using Result = CompanionResult;

// Every line, the last one too, gets "\r\n", so a text that closes with "end" is written as
// "end\r\n". The views are copied into `out`, so the result doesn't depend on the list it was
// built from.
std::string Text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

// A stream instance of model 4000 at (10, 20, 30), turned 90 degrees, LOD 0.
std::string Stream() {
    // The fields are position, rotation as x, y, z, w, then model, interior and LOD. The z of
    // -0.70710677 comes out of the export as a turn of +90 about Z, because the stored rotation is
    // the inverse of the one a script names. LOD 0 counts into the linked text IPL, where instance
    // 0 is model 4010.
    const TInstRecord r{Bits(10), Bits(20), Bits(30), Bits(0), Bits(0), Bits(-0.70710677f), Bits(0.70710677f),
                        4000, 0, 0};
    // The string is built from a pair of iterators, so the zero bytes of the binary IPL are kept
    // and don't cut it short.
    const std::vector<std::uint8_t> bytes = WellFormed({r}, {}).Bytes();
    return {bytes.begin(), bytes.end()};
}

const std::string kLae2 = Text({
    "# LA east",
    "inst",
    "4010, lod_pier, 0, 1.5, -2, 3, 0, 0, 0, 1, -1",
    "4000, pier, 13, 0.1, 0, 0, -0.70710677, 0, 0, 0.70710677, 0",
    "end",
});

// Each test starts with a complete game folder in `game` and a loose copy of its text IPL beside
// it, both under `dir_`, where the commands find them by relative path.
class InteropCommands : public Companion {
protected:
    void SetUp() override {
        GameFolder game;
        game.Add("data/default.dat", "");
        // The paths are in capitals with backslashes, while the files are added in small letters
        // with slashes. The folder tests work only if the two are matched regardless of that.
        game.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LAE.IDE", "IPL DATA\\MAPS\\LAE2.IPL"}));
        // This is where the names pier and lod_pier come from when a command is given --game.
        // Model 19999 is left out, and the import test relies on that.
        game.Add("data/maps/lae.ide", Text({"objs", "4000, pier, lae2, 300, 0", "4010, lod_pier, lae2, 300, 0", "end"}));
        game.Add("data/maps/lae2.ipl", kLae2);
        ImgBuilder gta3;
        // The part before "_stream0" ties this entry to lae2.ipl. Its capitals must survive into
        // messages and object ids, even when a command names the entry in small letters.
        gta3.Add("LAE2_stream0.ipl", Stream());
        game.Add("models/gta3.img", gta3.Bytes());
        game.Add("models/gta_int.img", ImgBuilder().Bytes());
        game.WriteTo(dir_ / "game");
        // The loose copy lets a test name an input without --game, and change or break the
        // folder's own copy without touching this one.
        WriteFile(dir_ / "lae2.ipl", kLae2);
    }
};

TEST_F(InteropCommands, ExportsEachKindOfInput) {
    // The objects come out in the order of the inputs, and in file order within each. No game
    // folder is given, so the lines carry no name comment. CreateObject has no interior argument,
    // so the 13 of the second object doesn't show.
    Result r = Run("export --format pawn lae2.ipl game/models/gta3.img/lae2_stream0.ipl");
    EXPECT_EQ(r.out,
              "CreateObject(4010, 1.5, -2, 3, 0, 0, 0);\n"
              "CreateObject(4000, 0.1, 0, 0, 90, 0, 0);\n"
              "CreateObject(4000, 10, 20, 30, 0, 0, 90);\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    // Only the instance in interior 13 passes the filter, and 13 is also the last argument of the
    // written call.
    r = Run("export --format streamer --interior 13 lae2.ipl -o out.pwn");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir_ / "out.pwn"), "CreateDynamicObject(4000, 0.1, 0, 0, 90, 0, 0, -1, 13);\n");

    // The corners may come in any order: Y runs from 0 down to -3 here. 4010 at (1.5, -2) is
    // inside, and 4000 at x 0.1 falls short of the X range of 1 to 2. Without a game folder the id
    // starts with the model number in place of a name.
    r = Run("export --format mta --area 1,0,2,-3 lae2.ipl");
    EXPECT_EQ(r.out,
              "<map>\n    <object id=\"4010 (lae2.ipl:3)\" model=\"4010\" interior=\"0\" dimension=\"0\" posX=\"1.5\" "
              "posY=\"-2\" posZ=\"3\" rotX=\"0\" rotY=\"0\" rotZ=\"0\" />\n</map>\n");
}

// The whole folder in the game's load order (the archives first) with its
// names, each stream instance's removal naming the model of its LOD in the
// linked text IPL.
TEST_F(InteropCommands, ExportsTheWholeFolderWithRemovals) {
    // The interior filter drops the text IPL's 4000, which is in 13, so two objects and two
    // removals are left. The removals stand before the objects. 4010 has no LOD of its own, which
    // is written as lodModel 0. The number closing an id is a line for a text IPL and a record for
    // a stream.
    const Result r = Run("export --format mta --removals --game game --interior 0");
    EXPECT_EQ(r.out,
              "<map>\n"
              "    <removeWorldObject model=\"4000\" lodModel=\"4010\" radius=\"0.25\" interior=\"0\" posX=\"10\" "
              "posY=\"20\" posZ=\"30\" />\n"
              "    <removeWorldObject model=\"4010\" lodModel=\"0\" radius=\"0.25\" interior=\"0\" posX=\"1.5\" "
              "posY=\"-2\" posZ=\"3\" />\n"
              "    <object id=\"pier (models/gta3.img/LAE2_stream0.ipl:1)\" model=\"4000\" interior=\"0\" "
              "dimension=\"0\" posX=\"10\" posY=\"20\" posZ=\"30\" rotX=\"0\" rotY=\"0\" rotZ=\"90\" />\n"
              "    <object id=\"lod_pier (data/maps/lae2.ipl:3)\" model=\"4010\" interior=\"0\" dimension=\"0\" "
              "posX=\"1.5\" posY=\"-2\" posZ=\"3\" rotX=\"0\" rotY=\"0\" rotZ=\"0\" />\n"
              "</map>\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(InteropCommands, FailuresAndUsageErrors) {
    WriteFile(dir_ / "bad.ipl", Text({"inst", "1, a, 0, 1, 2x, 3, 0, 0, 0, 1, -1", "end"}));
    // The output exists before the first row runs. That row also has a good second input, so it
    // shows that one bad input keeps the whole output from being written.
    WriteFile(dir_ / "kept.map", "old");
    struct Row {
        const char* args;
        int status;
        std::string err;  // its first line
    };
    // Status 1 is for an input or folder that can't be read, 2 for a command line that is refused.
    // No row may print to standard output.
    const Row rows[] = {
        {"export --format mta bad.ipl lae2.ipl -o kept.map", 1,
         "bad.ipl: line 2: '2x' is not a valid floating point value."},
        {"export --format mta game/models/gta3.img/gone.ipl", 1,
         "game/models/gta3.img/gone.ipl: No entry of that name in the archive."},
        {"export --format mta missing.ipl", 1, "missing.ipl: Cannot open file"},
        {"export --format mta --game nowhere", 1, "nowhere: This is no game folder: it has no data/gta.dat."},
        {"export --format mta", 2, "velmora-cli: export needs INPUT files, or --game DIR to export the whole folder"},
        {"export --format lua lae2.ipl", 2, "velmora-cli: --format: lua not in {mta,pawn,streamer}"},
        {"export --format mta --area 1,2,3 lae2.ipl", 2, "velmora-cli: --area takes four numbers X1,Y1,X2,Y2, not 1,2,3"},
        {"export --format mta --interior 256 lae2.ipl", 2, "velmora-cli: --interior: Value 256 not in range 0 to 255"},
        {"export --format mta lae2.ipl -o lae2.ipl", 2, "velmora-cli: The output would replace the input itself"},
        {"import lae2.map", 2, "velmora-cli: import needs -o OUTPUT.ipl or --into NAME"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, row.status);
        // The message is cut to its first line, then to the length of the expected text, so a row
        // may give just the beginning. "missing.ipl: Cannot open file" leaves out the rest of that
        // message.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')).substr(0, row.err.size()), row.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(ReadFile(dir_ / "kept.map"), "old");
}

// The folder's files come from its loaded model: a line whose numbers do
// not read stops the whole folder's export with the check's own words,
// but not an export that only looks LODs up in it.
TEST_F(InteropCommands, AFolderLineThatDoesNotReadIsSaidAsTheCheckSaysIt) {
    std::filesystem::copy(dir_ / "game", dir_ / "bad", std::filesystem::copy_options::recursive);
    WriteFile(dir_ / "bad/data/maps/lae2.ipl", Text({"inst", "4010, lod_pier, 0, 1.5, 2x, 3, 0, 0, 0, 1, -1",
                                                     "4000, pier, 13, 0.1, 0, 0, 0, 0, 0, 1, x", "end"}));
    Result r = Run("export --format pawn --game bad");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "data/maps/lae2.ipl: line 3: LOD: 'x' is not a valid integer value\n");

    // The input is the intact loose copy. The broken folder still supplies the names, seen as the
    // comments after the calls.
    r = Run("export --format pawn --game bad lae2.ipl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "CreateObject(4010, 1.5, -2, 3, 0, 0, 0); // lod_pier\nCreateObject(4000, 0.1, 0, 0, 90, 0, 0); // pier\n");
}

TEST_F(InteropCommands, ImportsScriptsWithNames) {
    WriteFile(dir_ / "a.map", "<map>\n"
                              "  <object id=\"x\" model=\"4000\" interior=\"13\" posX=\"1.5\" posY=\"2\" posZ=\"3\""
                              " rotX=\"0\" rotY=\"0\" rotZ=\"90\" />\n"
                              "  <vehicle model=\"411\" />\n"
                              "</map>\n");
    // The four lines counted as skipped are the function's head, its two braces and the return.
    // The 5 that ends the call is the interior.
    WriteFile(dir_ / "b.pwn", "public OnGameModeInit()\n{\n"
                              "\tCreateDynamicObject(19999, -1, 0, 0, 0.0, 0.0, 0.0, -1, 5); // not named\n"
                              "\treturn 1;\n}\n");
    // Objects are written in the order of the scripts. 4000 gets its name from the folder, and
    // 19999 has none there and becomes dummy. A turn of 90 about Z is stored with z at
    // -0.70710677, the reverse of what the export does.
    Result r = Run("import --game game a.map b.pwn -o new.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "a.map: 1 other element skipped\nb.pwn: 4 other lines skipped\n");
    EXPECT_EQ(ReadFile(dir_ / "new.ipl"),
              "inst\r\n"
              "4000, pier, 13, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, -0.70710677, 0.70710677, -1\r\n"
              "19999, dummy, 5, -1.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1\r\n"
              "end\r\n");

    // A line that holds an object but does not read: named, nothing written.
    WriteFile(dir_ / "c.pwn", "\n\nCreateObject(4000, 1, 2);\n");
    r = Run("import a.map c.pwn -o new.ipl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.map: 1 other element skipped\nc.pwn: line 3: CreateObject has 3 arguments; it needs 7.\n");
    // This run has no --game and would have named the model dummy, so finding "pier" proves that
    // the file is still the one from the first run.
    EXPECT_NE(ReadFile(dir_ / "new.ipl").find("pier"), std::string::npos) << "the old output is kept";
}

// What the export writes, imported again, is the text IPL's own instance.
TEST_F(InteropCommands, ExportThenImportGivesTheSameInstance) {
    // All four parts of the rotation are nonzero, so the trip through three angles tests their
    // order and signs together.
    WriteFile(dir_ / "one.ipl", Text({"inst", "4000, pier, 0, 0.1, -2.5, 3, 0.1, -0.2, 0.3, 0.92736185, 0", "end"}));
    // The import below has nothing to read if this fails, so the test stops here.
    ASSERT_EQ(Run("export --format streamer one.ipl -o one.pwn").status, 0);
    const Result r = Run("import one.pwn -o back.ipl");
    EXPECT_EQ(r.status, 0) << r.err;
    // A script call carries neither name nor LOD, so these come back as dummy and -1. The first
    // rotation part returns as 0.099999994, one float step below 0.1, from the rounding on the way
    // through angles.
    EXPECT_EQ(ReadFile(dir_ / "back.ipl"),
              "inst\r\n4000, dummy, 0, 0.10000, -2.50000, 3.00000, 0.099999994, -0.20000, 0.30000, 0.92736185, -1\r\n"
              "end\r\n");
}

// remove --from: each removal of a script selects what it matches, as
// remove's own sphere does; the folder's edit then removes them all at once.
TEST_F(InteropCommands, RemovesWhatAScriptRemoves) {
    WriteFile(dir_ / "gone.pwn", "RemoveBuildingForPlayer(playerid, 4000, 10, 20, 30, 0.25);\n"
                                 "RemoveBuildingForPlayer(playerid, -1, 10, 20, 30, 1.0); // the same again\n");
    // Both calls hit the same record, the second with -1 for any model, yet it is reported and
    // counted once.
    Result r = Run("remove --game game --from gone.pwn");
    EXPECT_EQ(r.out, "models/gta3.img/LAE2_stream0.ipl: record 1: removed 4000 (pier) at 10, 20, 30\n"
                     "models/gta3.img/LAE2_stream0.ipl: 1 removed, 0 LOD links re-pointed\n");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    // A removeWorldObject's lodModel is removed where it stands too.
    WriteFile(dir_ / "gone.map", "<map>\n  <removeWorldObject model=\"4000\" lodModel=\"4010\" radius=\"4\""
                                 " interior=\"-1\" posX=\"0.1\" posY=\"0\" posZ=\"0\" />\n</map>\n");
    // Interior -1 matches the 4000 in interior 13. Its LOD 4010 is about 3.87 away from the given
    // point, inside the radius of 4. The stream's instance went in the run above, so the folder
    // now holds neither model.
    r = Run("remove --game game --from gone.map");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir_ / "game/data/maps/lae2.ipl"), Text({"# LA east", "inst", "end"}));

    struct Row {
        const char* args;
        int status;
        std::string err;
    };
    WriteFile(dir_ / "none.pwn", "CreateObject(4000, 1, 2, 3, 0, 0, 0);\n");
    WriteFile(dir_ / "bad.pwn", "\nremoveWorldModel(4000, far, 1, 2, 3)\n");
    // The first two rows fail on what the script says, with status 1. The last two are refused for
    // their options, with status 2.
    const Row rows[] = {
        {"remove --game game --from none.pwn", 1,
         "none.pwn: No removal in this file (RemoveBuildingForPlayer, removeWorldModel, <removeWorldObject>)\n"},
        {"remove --game game --from bad.pwn", 1, "bad.pwn: line 2: removeWorldModel: radius: 'far' is not a number.\n"},
        {"remove --game game --from gone.pwn --model 4000", 2,
         "velmora-cli: --from takes its removals from FILE: leave out --model, --at and --radius\n"},
        {"remove --game game --model 4000", 2, "velmora-cli: remove needs --model, --at and --radius, or --from FILE\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        r = Run(row.args);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err.substr(0, row.err.size()), row.err);
    }
}

// import --into: the objects go into the folder's text IPL through the
// folder's edit, all or nothing.
TEST_F(InteropCommands, ImportsIntoAFoldersTextIpl) {
    WriteFile(dir_ / "new.pwn", "CreateObject(4010, 1.5, 2, 3, 0, 0, 90);\n");
    // The name is given in capitals, while the file on disk is in small letters.
    Result r = Run("import --game game --into LAE2.IPL new.pwn");
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string lae2 = ReadFile(dir_ / "game/data/maps/lae2.ipl");
    // The search text runs on into "end", so the new object must be the last of its section. LOD
    // numbers count instances from the start, so adding at the end leaves the 0 of the existing
    // 4000 pointing at 4010.
    EXPECT_NE(lae2.find("4010, lod_pier, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, -0.70710677, 0.70710677, -1\r\nend"), std::string::npos)
        << lae2;

    // Taken after the successful import, so both refused runs below are held to the file as it
    // stands now.
    const std::string before = ReadFile(dir_ / "game/data/maps/lae2.ipl");
    r = Run("import --game game --into nowhere.ipl new.pwn");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "nowhere.ipl: The game folder has no text IPL of this name.\n");
    r = Run("import --into lae2.ipl new.pwn");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "velmora-cli: --into needs --game DIR");
    EXPECT_EQ(ReadFile(dir_ / "game/data/maps/lae2.ipl"), before);
}

}  // namespace
}  // namespace velmora::testing
