// The map's editing session on a small game folder on disk: each edit, undo
// and redo to the start and back, and saving, after which the folder holds
// byte for byte what the companion's remove or move makes of the same
// selection.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapEditSession.h"
#include "MapEditTargets.h"
#include "desk/map_folder.h"
#include "img/directory.h"
#include "io/game_folder.h"
#include "support/companion.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"
#include "support/temp_folder.h"

namespace velmora::map {
namespace {

namespace fs = std::filesystem;
using velmora::testing::Bits;
using velmora::testing::StreamIpl;
using velmora::testing::StreamRecord;
using velmora::testing::Text;

using Record = StreamRecord;

// Two buildings at x 10 and 30, each with its LOD; two stream records link
// to those LODs, a third to none.
velmora::testing::GameFolder SmallGame() {
    velmora::testing::GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", Text({
                                         "inst",
                                         "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1",
                                         "4000, lan_a, 0, 10, 0, 0, 0, 0, 0, 1, 0",
                                         "4900, lodlan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1",
                                         "4000, lan_a, 0, 30, 0, 0, 0, 0, 0, 1, 2",
                                         "end",
                                     }));
    velmora::testing::ImgBuilder gta3;
    gta3.Add("lan_stream0.ipl", StreamIpl({{4000, 30, 2}, {4000, 10, 0}, {4000, 500, -1}}));
    gta3.Add("model.dff", std::string(3000, 'm'));
    game.Add("models/gta3.img", gta3.Bytes());
    game.Add("models/gta_int.img", velmora::testing::ImgBuilder().Bytes());
    return game;
}

// Every file of the folder, and each archive entry by itself (whole sectors).
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = fs::relative(entry.path(), folder).generic_string();
        const std::string bytes = velmora::testing::ReadFile(entry.path());
        contents[path] = bytes;
        if (!path.ends_with(".img")) continue;
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        for (const img::Entry& e : img::ReadDirectory({data, bytes.size()}, bytes.size()))
            contents[path + "/" + e.name] = bytes.substr(e.offset(), e.size());
    }
    return contents;
}

class MapEditSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        SmallGame().WriteTo(dir_ / "map");
        SmallGame().WriteTo(dir_ / "cli");
        as_read_ = Contents(dir_ / "map");
    }

    std::unique_ptr<MapEditSession> Open() {
        const std::string folder = (dir_ / "map").string();
        std::shared_ptr<const LoadedGameFolder> read = ReadGameFolder(folder, {}, GameFolderPart::Whole);
        return std::make_unique<MapEditSession>(folder, std::move(read), game::Limits{});
    }

    velmora::testing::TempFolder scratch_{"map-edit"};
    fs::path dir_ = scratch_.path();
    std::map<std::string, std::string> as_read_;
};

// The session's folder as edited reads as the same folder loaded whole:
// every link resolved alike, the stream IPLs' too.
void ExpectLoadedAsWhole(const MapEditSession& session) {
    const game::LoadedFolder& loaded = session.Loaded();
    const game::LoadedFolder whole = game::LoadFolder(*loaded.folder, game::Limits{});
    const auto links = [](const game::LoadedFolder& folder) {
        std::vector<std::string> said;
        for (const game::TextIplFile& text : folder.texts) {
            said.push_back(std::string(text.bytes));
            for (const game::InstLine& line : text.insts)
                said.push_back(std::to_string(line.lod.written) + "/" + std::to_string(static_cast<int>(line.lod.state)));
        }
        for (const game::StreamIpl& stream : folder.streams)
            for (const game::StreamRecord& record : stream.records)
                said.push_back(stream.name + " " + std::to_string(record.lod.written) + "/" +
                               std::to_string(static_cast<int>(record.lod.state)));
        said.push_back(std::to_string(folder.drifts.size()) + " drifts");
        return said;
    };
    EXPECT_EQ(links(loaded), links(whole));
}

struct EditRow {
    const char* name;
    edit::Selection selection;
    EditKind kind;
    std::array<long double, 3> by;
    bool with_lods;
    std::string undo_name;
    std::vector<std::string> companion;  // after "--game DIR"
};

const std::vector<EditRow> kEditRows = {
    {"delete model 4000 at 10 (a line and a record), its LOD kept",
     {4000, {10, 0, 0}, 0.5L, {}}, EditKind::Delete, {}, false, "delete 2 instances",
     {"remove", "--model", "4000", "--at", "10,0,0", "--radius", "0.5"}},
    {"delete with LODs: the LOD only it used goes too",
     {-1, {30, 0, 0}, 1, {}}, EditKind::Delete, {}, true, "delete 3 instances",
     {"remove", "--model", "-1", "--at", "30,0,0", "--radius", "1", "--with-lods"}},
    {"delete without LODs: the LOD stays",
     {-1, {30, 0, 0}, 1, {}}, EditKind::Delete, {}, false, "delete 3 instances",
     {"remove", "--model", "-1", "--at", "30,0,0", "--radius", "1"}},
    {"move east by 1, its LOD kept where it is",
     {4000, {10, 0, 0}, 0.5L, {}}, EditKind::Move, {1, 0, 0}, false, "move 2 instances",
     {"move", "--model", "4000", "--at", "10,0,0", "--radius", "0.5", "--by", "1,0,0"}},
    {"move down by 10 with LODs",
     {4000, {30, 0, 0}, 0.5L, {}}, EditKind::Move, {0, 0, -10}, true, "move 2 instances",
     {"move", "--model", "4000", "--at", "30,0,0", "--radius", "0.5", "--by", "0,0,-10", "--with-lods"}},
};

TEST_F(MapEditSessionTest, EachEditUndoesRedoesAndSavesAsTheCompanionWritesIt) {
    for (const EditRow& row : kEditRows) {
        SCOPED_TRACE(row.name);
        SetUp();
        std::unique_ptr<MapEditSession> session = Open();
        const std::vector<edit::InstanceRef> selected = edit::Select(session->Loaded(), row.selection);
        const edit::EditOutcome outcome = row.kind == EditKind::Delete
                                              ? session->Delete(selected, row.with_lods)
                                              : session->Move(selected, row.by, row.with_lods);
        ASSERT_FALSE(outcome.refused);
        ASSERT_FALSE(outcome.files.empty());
        ASSERT_TRUE(session->UndoName());
        EXPECT_EQ(EnglishName(*session->UndoName()), row.undo_name);
        EXPECT_TRUE(session->Unsaved());
        const std::string edited(session->Loaded().texts[0].bytes);

        session->Undo();
        EXPECT_FALSE(session->Unsaved());
        EXPECT_FALSE(session->CanUndo());
        EXPECT_EQ(session->Loaded().texts[0].bytes, as_read_.at("data/Maps/LA/LAn.ipl"));
        ASSERT_TRUE(session->RedoName());
        EXPECT_EQ(EnglishName(*session->RedoName()), row.undo_name);
        session->Redo();
        EXPECT_EQ(session->Loaded().texts[0].bytes, edited);

        EXPECT_EQ(session->Save(), outcome.files.size());
        EXPECT_FALSE(session->Unsaved());

        std::vector<std::string> args = row.companion;
        args.insert(args.begin() + 1, {"--game", (dir_ / "cli").string()});
        const velmora::testing::CompanionResult r = velmora::testing::RunCompanion(dir_, args);
        ASSERT_EQ(r.status, 0) << r.err;
        fs::remove(dir_ / "stdout.bin");
        fs::remove(dir_ / "stderr.txt");
        EXPECT_EQ(Contents(dir_ / "map"), Contents(dir_ / "cli"));
        fs::remove_all(dir_ / "map");
        fs::remove_all(dir_ / "cli");
    }
}

TEST_F(MapEditSessionTest, EditsOnEditsUndoToTheStartAndSaveTheFolderAsRead) {
    std::unique_ptr<MapEditSession> session = Open();
    // Move the building at 10 and its LOD, then delete the one at 30 and its
    // LOD: the second edit reads the first one's indices and positions.
    session->Move(edit::Select(session->Loaded(), {-1, {10, 0, 0}, 0.5L, {}}), {0, 5, 0}, true);
    session->Delete(edit::Select(session->Loaded(), {4000, {30, 0, 0}, 0.5L, {}}), true);
    ASSERT_EQ(session->Loaded().texts[0].insts.size(), 2u);
    EXPECT_EQ(session->Loaded().texts[0].insts[1].numbers.position[1], 5.0f);
    ExpectLoadedAsWhole(*session);
    EXPECT_EQ(EnglishName(*session->UndoName()), "delete 2 instances");

    EXPECT_EQ(session->Save(), 2u);
    const std::map<std::string, std::string> saved = Contents(dir_ / "map");
    EXPECT_NE(saved, as_read_);

    session->Undo();
    EXPECT_EQ(EnglishName(*session->UndoName()), "move 3 instances");
    ExpectLoadedAsWhole(*session);
    session->Undo();
    EXPECT_FALSE(session->CanUndo());
    ExpectLoadedAsWhole(*session);
    EXPECT_TRUE(session->Unsaved());
    // Back to the start: saving puts back every byte as read.
    session->Save();
    EXPECT_EQ(Contents(dir_ / "map"), as_read_);

    session->Redo();
    session->Redo();
    EXPECT_FALSE(session->CanRedo());
    ExpectLoadedAsWhole(*session);
    session->Save();
    EXPECT_EQ(Contents(dir_ / "map"), saved);

    // A new edit after an undo drops the redo; the disk's version is gone
    // from the steps, yet saving still writes what the session shows.
    session->Undo();
    session->Turn(edit::Select(session->Loaded(), {4000, {30, 0, 0}, 0.5L, {}}), 15, false);
    EXPECT_FALSE(session->CanRedo());
    EXPECT_EQ(EnglishName(*session->UndoName()), "turn 2 instances");
    EXPECT_TRUE(session->Unsaved());
    ExpectLoadedAsWhole(*session);
    const std::string shown(session->Loaded().texts[0].bytes);
    session->Save();
    EXPECT_EQ(Contents(dir_ / "map").at("data/Maps/LA/LAn.ipl"), shown);
}

TEST_F(MapEditSessionTest, TheMapsPointsNameTheFoldersInstances) {
    std::unique_ptr<MapEditSession> session = Open();
    const std::shared_ptr<MapFolder> map = ReadMapFolder(session->Loaded());
    using edit::InstanceIn;
    using Refs = std::vector<edit::InstanceRef>;
    // The archives load first: lan_stream0.ipl's records are points 0 to 2,
    // LAn.ipl's four inst lines 3 to 6.
    const std::vector<std::uint32_t> points = {5, 1, 3, 99};
    EXPECT_EQ(FolderPointRefs(session->Loaded(), *map, points),
              (Refs{{InstanceIn::Text, 0, 2}, {InstanceIn::Stream, 0, 1}, {InstanceIn::Text, 0, 0}}));

    const struct {
        const char* name;
        std::size_t instances;
        std::optional<edit::InstanceRef> in;
    } rows[] = {
        {"LAN.IPL", 4, edit::InstanceRef{InstanceIn::Text, 0, 0}},
        {"lan.ipl", 3, std::nullopt},  // another copy of the file
        {"lan_stream0.ipl", 3, edit::InstanceRef{InstanceIn::Stream, 0, 0}},
        {"lae.ipl", 4, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpenFileInFolder(session->Loaded(), row.name, row.instances), row.in);
    }
    EXPECT_EQ(OpenPointRefs({InstanceIn::Stream, 0, 0}, std::vector<std::uint32_t>{0, 2}),
              (Refs{{InstanceIn::Stream, 0, 0}, {InstanceIn::Stream, 0, 2}}));

    // Once the building at 30 and its LOD are gone, LAn.ipl has two inst
    // lines: a point past them names nothing.
    session->Delete(edit::Select(session->Loaded(), {4000, {30, 0, 0}, 0.5L, {}}), true);
    EXPECT_EQ(FolderPointRefs(session->Loaded(), *map, points),
              (Refs{{InstanceIn::Stream, 0, 1}, {InstanceIn::Text, 0, 0}}));
}

TEST(MapEditNames, SayWhatAStepDoes) {
    const struct {
        EditStepName name;
        const char* english;
        const char* german;
    } rows[] = {
        {{EditKind::Delete, 1}, "delete 1 instance", "1 Instanz löschen"},
        {{EditKind::Delete, 3}, "delete 3 instances", "3 Instanzen löschen"},
        {{EditKind::Move, 2}, "move 2 instances", "2 Instanzen verschieben"},
        {{EditKind::Turn, 1}, "turn 1 instance", "1 Instanz drehen"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(EnglishName(row.name), row.english);
        EXPECT_EQ(GermanName(row.name), row.german);
    }
}

}  // namespace
}  // namespace velmora::map
