// remove, move and fix-lods on a game folder on disk, run as a user runs
// them: what they say, their exit status, and every file of the folder
// afterwards. The edits' own rules have their tables in tests/edit.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/directory.h"
#include "io/folder_change.h"
#include "support/companion.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/game_folder_files.h"
#include "support/ipl_file.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;

using Record = StreamRecord;

// The last field is a link: the index of the instance that serves as this one's LOD, or -1 for
// none. Indexes count the inst lines from 0, so instance n stands on line n + 3 here. The messages
// below name lines, the links hold indexes.
const std::string kLan = Text({
    "# LA north",                                     // 1
    "inst",                                           // 2
    "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1",    // 3: instance 0
    "4000, lan_a, 0, 10, 0, 0, 0, 0, 0, 1, 0",        // 4: 1
    "4900, lodlan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1",    // 5: 2
    "4000, lan_a, 0, 30, 0, 0, 0, 0, 0, 1, 2",        // 6: 3
    "end",
});

// Records 1 and 2 link to instances 2 and 0 of LAn.ipl.
const std::string kStream = StreamIpl({{4000, 30, 2}, {4000, 10, 0}, {4000, 500, -1}});

// Both IPLs can be swapped, so FixLods can pair a stream with a LAn.ipl that no longer fits it.
// model.dff is a neighbour in the same archive: its bytes have to come through an edit of the
// stream entry unchanged.
GameFolder SmallGame(const std::string& lan = kLan, const std::string& stream = kStream) {
    GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", lan);
    ImgBuilder gta3;
    gta3.Add("lan_stream0.ipl", stream);
    gta3.Add("model.dff", std::string(3000, 'm'));
    game.Add("models/gta3.img", gta3.Bytes());
    game.Add("models/gta_int.img", ImgBuilder().Bytes());
    return game;
}

// Ends every line, the last one too, so a comparison also checks the output's final newline. No
// lines give an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

class EditCommand : public Companion {
protected:
    // Each test gets its own fresh copy of the folder, so edits made by one cannot reach another.
    void SetUp() override { SmallGame().WriteTo(dir_ / "game"); }

    // Every file of the folder, each archive entry by itself (whole sectors).
    std::map<std::string, std::string> Contents() const {
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::recursive_directory_iterator(dir_ / "game")) {
            // The recursive walk yields folders too, which have no bytes to read.
            if (!entry.is_regular_file()) continue;
            // Forward slashes on every platform, so the keys match the paths spelled out in the
            // tests.
            const std::string path = fs::relative(entry.path(), dir_ / "game").generic_string();
            const std::string bytes = ReadFile(entry.path());
            // An archive is kept whole under its own path as well as entry by entry. A test that
            // expects a rewrite erases that whole copy and compares the entries.
            contents[path] = bytes;
            if (!path.ends_with(".img")) continue;
            const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
            for (const img::Entry& e : img::ReadDirectory({data, bytes.size()}, bytes.size()))
                contents[path + "/" + e.name] = bytes.substr(e.offset(), e.size());
        }
        return contents;
    }
};

// Rounds up to whole 2048-byte sectors, as an entry read back from the archive has them: 2049
// bytes become 4096, and an empty string stays empty.
std::string Sectors(std::string bytes) {
    bytes.resize((bytes.size() + 2047) / 2048 * 2048, '\0');
    return bytes;
}

TEST_F(EditCommand, RemoveSaysEachInstanceAndEachFileThenWritesThemAll) {
    const auto before = Contents();
    const CompanionResult r = Run("remove --game game --model 4000 --at 10,0,0 --radius 0.5");
    EXPECT_EQ(r.out, Joined({
                         "data/Maps/LA/LAn.ipl: line 4: removed 4000 (lan_a) at 10, 0, 0",
                         "models/gta3.img/lan_stream0.ipl: record 2: removed 4000 (lan_a) at 10, 0, 0",
                         "data/Maps/LA/LAn.ipl: 1 removed, 1 LOD link re-pointed",
                         "models/gta3.img/lan_stream0.ipl: 1 removed, 1 LOD link re-pointed",
                     }));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    auto expected = before;
    // The raw archive is left out of the comparison, since its entries are compared one by one.
    expected.erase("models/gta3.img");
    expected["data/Maps/LA/LAn.ipl"] = Text({
        "# LA north",
        "inst",
        "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1",
        "4900, lodlan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1",
        "4000, lan_a, 0, 30, 0, 0, 0, 0, 0, 1, 1",
        "end",
    });
    // The link of record 1 goes from 2 to 1; the -1 of the last record means no LOD and must not
    // be shifted.
    expected["models/gta3.img/lan_stream0.ipl"] = Sectors(StreamIpl({{4000, 30, 1}, {4000, 500, -1}}));
    auto after = Contents();
    after.erase("models/gta3.img");
    EXPECT_EQ(after, expected);
    // An empty check shows that the links still fit after the edit.
    EXPECT_EQ(Run("check --game game").out, "");
}

TEST_F(EditCommand, DryRunSaysTheSameAndWritesNothing) {
    const auto before = Contents();
    const CompanionResult r = Run("remove --game game --model -1 --at 30,0,0 --radius 1 --with-lods --dry-run");
    EXPECT_EQ(r.out, Joined({
                         "data/Maps/LA/LAn.ipl: line 5: removed 4900 (lodlan_a) at 30, 0, 0",
                         "data/Maps/LA/LAn.ipl: line 6: removed 4000 (lan_a) at 30, 0, 0",
                         "models/gta3.img/lan_stream0.ipl: record 1: removed 4000 (lan_a) at 30, 0, 0",
                         "data/Maps/LA/LAn.ipl: 2 removed, 0 LOD links re-pointed",
                         "models/gta3.img/lan_stream0.ipl: 1 removed, 0 LOD links re-pointed",
                     }));
    EXPECT_EQ(r.status, 0);
    // Here the archive's raw bytes are compared too, not just its entries.
    EXPECT_EQ(Contents(), before);
}

TEST_F(EditCommand, MoveShiftsTheInstancesAndTheLodsOnlyTheyUse) {
    const CompanionResult r = Run("move --game game --model 4000 --at 30,0,0 --radius 1 --by 0,-2.5,1 --with-lods");
    EXPECT_EQ(r.out, Joined({
                         "data/Maps/LA/LAn.ipl: line 5: moved 4900 (lodlan_a) from 30, 0, 0 to 30, -2.5, 1",
                         "data/Maps/LA/LAn.ipl: line 6: moved 4000 (lan_a) from 30, 0, 0 to 30, -2.5, 1",
                         "models/gta3.img/lan_stream0.ipl: record 1: moved 4000 (lan_a) from 30, 0, 0 to 30, -2.5, 1",
                         "data/Maps/LA/LAn.ipl: 2 moved",
                         "models/gta3.img/lan_stream0.ipl: 1 moved",
                     }));
    EXPECT_EQ(r.status, 0);
    // A moved line gets all three coordinates rewritten with five decimals, even the x that kept
    // its value. Its other fields and the other lines stay as they were typed.
    EXPECT_EQ(ReadFile(dir_ / "game/data/Maps/LA/LAn.ipl"),
              Text({
                  "# LA north",
                  "inst",
                  "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1",
                  "4000, lan_a, 0, 10, 0, 0, 0, 0, 0, 1, 0",
                  "4900, lodlan_a, 0, 30.00000, -2.50000, 1.00000, 0, 0, 0, 1, -1",
                  "4000, lan_a, 0, 30.00000, -2.50000, 1.00000, 0, 0, 0, 1, 2",
                  "end",
              }));
}

// Every instance has interior 0, so --interior 3 filters out those that model and place would
// match. Finding nothing is exit status 1, apart from the 2 of a usage error.
TEST_F(EditCommand, NothingMatchedChangesNothing) {
    const auto before = Contents();
    const CompanionResult r = Run("remove --game game --model 4000 --at 10,0,0 --radius 1 --interior 3");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "game: No instance matches: nothing was changed.\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Contents(), before);
}

TEST_F(EditCommand, FixLodsRepointsADriftOntoTheObjectsAtTheirPlaces) {
    // Line 4 taken out of LAn.ipl after its stream IPL was made: the links
    // to instances behind it now point one place too far.
    std::string lan = Text({"inst"});
    std::vector<TInstRecord> records;
    // Record i + 1 stands at x = i * 10 and links to index i, where its LOD stood before i = 2 was
    // left out. LODs 3 to 7 now have indexes 2 to 6.
    for (int i = 0; i < 8; ++i) {
        if (i != 2) lan += Text({"4900, lodlan_a, 0, " + std::to_string(i * 10) + ", 0, 0, 0, 0, 0, 1, -1"});
        records.push_back({Bits(i * 10.0f), Bits(0), Bits(0), Bits(0), Bits(0), Bits(0), Bits(1), 4000, 0,
                           static_cast<std::uint32_t>(i)});
    }
    lan += Text({"end"});
    // SetUp has already written the default folder; it goes first so that nothing of it mixes with
    // this one.
    fs::remove_all(dir_ / "game");
    SmallGame(lan, WellFormed(records, {}).ByteString()).WriteTo(dir_ / "game");

    const CompanionResult dry = Run("fix-lods --game game --dry-run");
    std::vector<std::string> said;
    for (int r = 4; r <= 8; ++r)
        said.push_back("models/gta3.img/lan_stream0.ipl: record " + std::to_string(r) + ": LOD " +
                       std::to_string(r - 1) + " re-pointed to " + std::to_string(r - 2) + ": LAn.ipl line " +
                       std::to_string(r) + " (4900, lodlan_a)");
    said.push_back("models/gta3.img/lan_stream0.ipl: 5 LOD links re-pointed");
    // Record 3's object was the one taken out: nothing stands at its place.
    said.push_back("models/gta3.img/lan_stream0.ipl: record 3: LOD 2 cannot be re-pointed: no instance stands at "
                   "its position within 16 places of LOD 2");
    said.push_back("game: 5 LOD links re-pointed in 1 file");
    EXPECT_EQ(dry.out, Joined(said));
    // Record 3 cannot be put right, so the status is 1 even though the other five can.
    EXPECT_EQ(dry.status, 1);

    const CompanionResult fixed = Run("fix-lods --game game");
    EXPECT_EQ(fixed.out, dry.out);
    const CompanionResult again = Run("fix-lods --game game");
    // With the five links corrected, record 3 alone no longer counts as drift.
    EXPECT_EQ(again.out, "game: no LOD drift found\n");
    EXPECT_EQ(again.status, 0);
}

// A change another command left cut short once all its new files were
// written is finished before anything else, and said.
TEST_F(EditCommand, AnInterruptedChangeIsFinishedFirst) {
    // A type of its own, so that EXPECT_THROW accepts this stop and no real error.
    struct Crash {};
    FolderChange change;
    change.files.push_back({"data/Maps/LA/LAn.ipl", Text({"inst", "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1", "end"})});
    EXPECT_THROW(ApplyFolderChange((dir_ / "game").string(), change, {},
                                   [](ChangeStep step, const std::string&) {
                                       if (step == ChangeStep::RecordCommitted) throw Crash();
                                   }),
                 Crash);
    const CompanionResult r = Run("remove --game game --model 4900 --at 10,0,0 --radius 1 --dry-run");
    EXPECT_EQ(r.err, "game: finished an interrupted change of 1 file\n");
    EXPECT_EQ(r.out, Joined({
                         "data/Maps/LA/LAn.ipl: line 2: removed 4900 (lodlan_a) at 10, 0, 0",
                         "models/gta3.img/lan_stream0.ipl: record 2: (4000, lan_a) lost its LOD: the LOD was removed",
                         "data/Maps/LA/LAn.ipl: 1 removed, 0 LOD links re-pointed",
                         "models/gta3.img/lan_stream0.ipl: 1 LOD lost",
                     }));
    // The notice must not come a second time.
    EXPECT_EQ(Run("check --game game").err, "") << "finished once";
}

TEST_F(EditCommand, UsageErrorsSayWhatWasWrong) {
    struct Row {
        const char* args;
        const char* message;
    };
    const Row rows[] = {
        {"remove --game game --model 4000 --at 10,0 --radius 1",
         "velmora-cli: --at 10,0: expected three numbers X,Y,Z, such as 1234.5,-876.25,13.5"},
        {"remove --game game --model 4000 --at 10,0,0 --radius -1",
         "velmora-cli: --radius -1: expected a distance of 0 or more units"},
        {"move --game game --model 4000 --at 10,0,0 --radius 1 --by 1,x,0",
         "velmora-cli: --by 1,x,0: expected three numbers X,Y,Z, such as 1234.5,-876.25,13.5"},
        {"remove --game game --model 4000 --at 10,0,0 --radius 1 --interior 300",
         "velmora-cli: --interior 300: expected an interior from 0 to 255"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        const CompanionResult r = Run(row.args);
        // Only the first line of the error output is compared; without a newline, substr takes the
        // whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), row.message);
        EXPECT_EQ(r.status, 2);
    }
}

}  // namespace
}  // namespace velmora::testing
