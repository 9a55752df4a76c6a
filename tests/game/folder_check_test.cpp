// The whole folder check over a small game folder built in memory, with one
// planted fault per rule, and the bad inputs a real folder can hold.

#include "game/folder_check.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folder_fixture.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"
#include "support/row_name.h"

namespace velmora::game {
namespace {

using testing::FolderFixture;
using testing::Lines;
using testing::Text;
using velmora::testing::Bits;
using velmora::testing::ImgBuilder;

// A stream instance record: model, x, LOD (y and z 0).
struct StreamRecord {
    // A stream record holds only this ID and no model name, so the findings take the name from the
    // IDE files: 4000 shows as pier2, its last definition.
    std::uint32_t model;
    float x;
    // Index of an instance in the text IPL the stream belongs to, counted from 0 over its inst
    // lines, or -1 for no LOD.
    std::int32_t lod;
};

// Gives the bytes of a binary IPL as a string, the form in which FolderFixture and ImgBuilder are
// handed file contents here.
std::string StreamIpl(std::initializer_list<StreamRecord> records) {
    std::vector<TInstRecord> insts;
    // The record stores its LOD unsigned, so the cast turns -1 into 0xFFFFFFFF, the same 32 bits.
    // The 1 after the six zeros is the last of the four rotation values, as in the text inst lines
    // below.
    for (const StreamRecord& r : records)
        insts.push_back({Bits(r.x), Bits(0), Bits(0), Bits(0), Bits(0), Bits(0), Bits(1), r.model,
                         0, static_cast<std::uint32_t>(r.lod)});
    const std::vector<std::uint8_t> bytes = velmora::testing::WellFormed(insts, {}).Bytes();
    // Copies by iterator range, so NUL bytes inside the binary data do not cut the string short.
    return {bytes.begin(), bytes.end()};
}

// An archive with no entries. The check expects models/gta3.img and models/gta_int.img in every
// folder, so a test with nothing to put in them adds this to avoid a finding about a missing file.
std::string EmptyArchive() { return ImgBuilder().Bytes(); }

// A folder of two lists, three IDE files, three text IPLs and three
// archives, with paths in odd case and one fault per rule.
FolderFixture SmallFolder() {
    // The tests below depend on the exact line numbers, positions and counts in this folder. A
    // line added or moved changes the expected findings, the links and the limits in kLimits
    // together.
    FolderFixture f;
    // This list is loaded before gta.dat, which makes the 4000 in default.ide the earlier
    // definition and the one in LAN.ide the one that counts.
    f.files["data/default.dat"] = Text({"# default files", "IDE DATA\\DEFAULT.IDE"});
    // The spellings differ from the keys of f.files in case and slashes, and the fixture matches
    // them anyway. A finding inside a file shows the name as on disk, while one about a missing
    // file shows the path as the list has it.
    f.files["data/gta.dat"] = Text({
        "# the map",                        // 1
        "IMG MODELS\\EXTRA.IMG",            // 2
        "IDE data\\maps\\LA\\LAE.IDE",      // 3
        "IDE DATA\\MAPS\\la\\LAN.IDE",      // 4
        "IDE DATA\\MAPS\\LA\\GONE.IDE",     // 5: missing
        "IPL DATA\\MAPS\\LA\\LAE2.IPL",     // 6
        "IPL DATA\\MAPS\\LA\\LAN.IPL",      // 7
        "IDE",                              // 8: no path
        "COLFILE 0 MODELS\\COLL\\LAE.COL",  // 9
        "TEXDICTION MODELS\\GONE.TXD",      // 10: missing
        "IMG MODELS\\GONE.IMG",             // 11: missing
        "IPL DATA\\MAPS\\LA\\BIN.IPL",      // 12: a binary IPL
        "EXIT",
    });
    // 4002 uses the older form, with a mesh count of 1 before the draw distance, and must pass
    // without a finding. The cars line shows that such models enter the table too.
    f.files["data/default.ide"] = Text({
        "objs",
        "4000, pier, lae2, 300, 0",
        "4001, lod_pier, lae2, 300, 0",
        "4002, road, lae2, 1, 300, 0",
        "end",
        "cars",
        "400, landstal, landstal, car, LANDSTAL, LANDSTK, null, richfamily, 10, 0, 0, -1, 0.768, 0.768, 0",
        "end",
    });
    // 11025 is the highest ID that gets into the table, since 20000 is turned away.
    // GameFolderModels below relies on this for the table's size.
    f.files["data/maps/LA/lae.ide"] = Text({
        "objs",                          // 1
        "4010, lod_a, lae2, 300, 0",
        "4011, lod_b, lae2, 300, 0",
        "4012, lod_c, lae2, 300, 0",
        "4013, LOD_d, lae2, 300, 0",     // 5
        "4014, bush, lae2, 2, 0",        // 6: draw distance below 4
        "11025.2, shed, lae2, 300, 0",   // 7: text after a number
        "20000, far, lae2, 300, 0",      // 8: past the model table
        "end",
        "tobj",
        "4020, lamp, lae2, 300, 0, 20, 6",
        "end",
    });
    f.files["data/maps/la/LAN.ide"] = Text({
        "objs",                          // 1: never closed
        "4000, pier2, lan, 300, 0",      // 2: defined again
        "4030, shop",                    // 3: too few fields
    });
    f.files["data/maps/la/LAE2.ipl"] = Text({
        "# LA east",                                          // 1
        "inst",                                               // 2
        "4010, lod_a, 0, 0, 0, 0, 0, 0, 0, 1, -1",            // 3: instance 0
        "4011, lod_b, 0, 10, 0, 0, 0, 0, 0, 1, -1",           // 4
        "4012, lod_c, 0, 20, 0, 0, 0, 0, 0, 1, -1",           // 5
        "4013, lod_d, 0, 30, 0, 0, 0, 0, 0, 1, -1",           // 6
        "4000, pier, 0, 500, 0, 0, 0, 0, 0, 1, 0",            // 7: its LOD 500 units away
        "4002, road, 0, 40, 0, 0, 0, 0, 0, 1, -1",            // 8: instance 5
        "4020, lamp, 0, 40, 0, 0, 0, 0, 0, 1, 5",             // 9: a LOD that is no LOD model
        "19001, ghost, 0, -1105.25.2, 0, 0, 0, 0, 0, 1, -1",  // 10: no such model
        "25000, huge, 0, 0, 0, 0, 0, 0, 0, 1, -1",            // 11: past the model table
        "end",
    });
    // Its only instance stands at x 5, exactly where the record in lan_stream0.ipl stands, so that
    // link is correct and adds no finding.
    f.files["data/maps/la/lan.ipl"] = Text({"inst", "4001, lod_pier, 0, 5, 0, 0, 0, 0, 0, 1, -1", "end"});
    // The content is a well-formed binary IPL with a defined model. The fault is only that a list
    // names it on an IPL line.
    f.files["data/maps/la/bin.ipl"] = StreamIpl({{4000, 0, -1}});
    // The expected findings hold nothing about this file: it exists, and its four bytes of content
    // are not judged.
    f.files["models/coll/LAE.col"] = "COL3";

    ImgBuilder gta3;
    gta3.Add("lae2_stream0.ipl", StreamIpl({
                                     {4000, 0, 0},     // 1: in place
                                     {4000, 10, 2},    // 2: one place past instance 1
                                     {4000, 20, 3},    // 3: one place past instance 2
                                     {19001, 0, -1},   // 4: no such model
                                     {4000, 900, 3},   // 5: far from its LOD
                                     {4000, 0, 50},    // 6: past the instances
                                 }));
    // Differs from the first entry only in letter case, which shows that archive names are
    // compared ignoring case. Its record is not checked, and it takes no IPL slot.
    gta3.Add("LAE2_STREAM0.IPL", StreamIpl({{4000, 0, -1}}));  // hidden by the first
    // Moves the entry onto the first sector of lae2_stream0.ipl. The size set on the next line
    // matters as well: the entry was added without content and needs a sector of its own to
    // overlap anything.
    gta3.Add("over.dff", "").offset = gta3.Offsets()[0];
    gta3.Last().size = 1;
    // Offsets and sizes in the archive directory count sectors of 2,048 bytes, so 50 claims far
    // more than the 10 bytes added here.
    gta3.Add("zzz.txd", std::string(10, 'x')).size = 50;  // past the end
    // Starts one sector after the start of the second entry. The expected findings name this entry
    // only for running past the end, not for an overlap.
    gta3.Last().offset = gta3.Offsets()[1] + 1;
    f.files["models/gta3.img"] = gta3.Bytes();
    // Stored in upper case although the check asks for models/gta_int.img, so the lookup has to
    // ignore case here as well.
    f.files["models/GTA_INT.IMG"] = EmptyArchive();
    // This archive is reached only through the IMG line of gta.dat. Its one entry belongs to
    // lan.ipl by name and takes the last of the six IPL slots.
    ImgBuilder extra;
    extra.Add("lan_stream0.ipl", StreamIpl({{4000, 5, 0}}));
    f.files["models/extra.img"] = extra.Bytes();
    return f;
}

TEST(GameFolderCheck, SaysWhatTheGameDoesWithEachFault) {
    const FolderFixture fixture = SmallFolder();
    const std::vector<std::string> expected = {
        "data/gta.dat: line 5: DATA\\MAPS\\LA\\GONE.IDE: The file does not exist",
        "data/gta.dat: line 8: IDE line without a file: the game has nothing to load",
        "data/gta.dat: line 10: MODELS\\GONE.TXD: The file does not exist",
        "data/gta.dat: line 11: MODELS\\GONE.IMG: The file does not exist",
        "data/maps/LA/lae.ide: line 6: warning: draw distance 2 is below 4, so the game reads this "
        "line in the older form with a mesh count and takes '0' as its draw distance",
        "data/maps/LA/lae.ide: line 7: warning: ID: the game reads '11025.2' as 11025",
        "data/maps/LA/lae.ide: line 8: model 20000 is outside the IDs 0 to 19,999: the game writes "
        "its definition past the end of its model table",
        "data/maps/la/LAN.ide: line 1: warning: the objs section that starts here has no \"end\": "
        "the game reads it to the end of the file",
        "data/maps/la/LAN.ide: line 2: warning: model 4000 is defined again; the game uses this "
        "definition, not the one at data/default.ide line 2",
        "data/maps/la/LAN.ide: line 3: an objs line needs 5 fields (ID, model, TXD, draw distance, "
        "flags), this one has 2: the game leaves the missing ones unset",
        "data/maps/la/LAE2.ipl: line 7: warning: LOD 0 of (4000, pier) -> LAE2.ipl line 3 (4010, "
        "lod_a) stands 500.0 units away: the game draws that object as this one's LOD",
        "data/maps/la/LAE2.ipl: line 9: warning: LOD 5 of (4020, lamp) -> LAE2.ipl line 8 (4002, "
        "road) is model road, whose name does not start with \"lod\" as a LOD model's does",
        "data/maps/la/LAE2.ipl: line 10: warning: position x: the game reads '-1105.25.2' as -1105.25",
        "data/maps/la/LAE2.ipl: line 10: model 19001 is defined in no IDE file: the game has no "
        "model to place",
        "data/maps/la/LAE2.ipl: line 11: model 25000 is outside the IDs 0 to 19,999: the game has "
        "no model to place",
        "data/maps/la/bin.ipl: this is a binary IPL, but the list names it on an IPL line: the game "
        "reads it as a text IPL and finds nothing in it",
        "models/gta3.img/LAE2_STREAM0.IPL: warning: an earlier entry has the same name: the game "
        "uses that one and ignores this",
        "models/gta3.img/zzz.txd: its sectors run past the end of the archive: the game reads what "
        "is not there",
        "models/gta3.img/over.dff: its sectors overlap those of lae2_stream0.ipl: the game reads the "
        "same bytes for both",
        "models/gta3.img/lae2_stream0.ipl: warning: 2 LODs point 1 place past an instance at their "
        "own position in LAE2.ipl, every one behind line 3: was a line removed there?",
        "models/gta3.img/lae2_stream0.ipl: record 4: model 19001 is defined in no IDE file: the "
        "game crashes when it streams this in",
        "models/gta3.img/lae2_stream0.ipl: record 5: warning: LOD 3 of (4000, pier2) -> LAE2.ipl "
        "line 6 (4013, lod_d) stands 870.0 units away: the game draws that object as this one's LOD",
        "models/gta3.img/lae2_stream0.ipl: record 6: LOD 50 is past the 9 instances of LAE2.ipl",
    };
    // Compares the complete list under default limits, so a correct line that starts to draw a
    // finding fails the test as well.
    EXPECT_EQ(Lines(CheckGameFolder(fixture.Folder(), {})), expected);
}

// Each limit lowered to just below what the small folder needs: the one
// finding it adds, at its one place.
struct LimitRow {
    const char* name;
    // Limit and value in the name=value form that SetLimit reads.
    const char* limit;
    // Empty when the limit equals what the folder needs, because only going past a limit is a
    // finding.
    const char* finding;
};

void PrintTo(const LimitRow& row, std::ostream* os) { *os << row.name; }

class FolderLimit : public ::testing::TestWithParam<LimitRow> {};

// The counts come from SmallFolder. LAE2.ipl has 9 inst lines and 5 stream records with a LOD,
// record 6 included although its LOD does not exist, which makes 14. Two text IPLs have instances,
// as bin.ipl is binary. The slots are 1 for the game, 3 for text IPLs and 2 for archive entries,
// which makes 6.
TEST_P(FolderLimit, IsSaidOnceWhereItIsPassed) {
    const LimitRow& row = GetParam();
    const FolderFixture fixture = SmallFolder();
    // The folder has findings of its own, so the run with default limits is the baseline to
    // subtract.
    const std::vector<std::string> before = Lines(CheckGameFolder(fixture.Folder(), {}));
    GameCheckOptions options;
    SetLimit(options.limits, row.limit);
    const std::vector<std::string> after = Lines(CheckGameFolder(fixture.Folder(), options));
    // Collects only lines that were not there before, so the rows need not repeat the folder's
    // other findings.
    std::vector<std::string> added;
    for (const std::string& line : after)
        if (std::find(before.begin(), before.end(), line) == before.end()) added.push_back(line);
    // A limit the folder reaches exactly is kept: nothing is said.
    const std::vector<std::string> expected =
        *row.finding ? std::vector<std::string>{row.finding} : std::vector<std::string>{};
    EXPECT_EQ(added, expected);
    // The search above misses a line that has vanished or is said twice, and the count catches
    // both: 23 findings before must become 24 when a limit is passed and stay 23 when it is just
    // reached.
    EXPECT_EQ(after.size(), before.size() + expected.size());
}

// clang-format off
const LimitRow kLimits[] = {
    // 9 inst lines and the 5 stream instances with a LOD.
    {"LodEntities", "ipl-lod-entities=13",
     "data/maps/la/LAE2.ipl: 14 LOD-indexable entities (9 inst lines, 5 stream instances with a LOD): the game keeps 13 in a fixed table and writes past it (--limit ipl-lod-entities)"},
    {"LodEntitiesExactlyAtTheLimit", "ipl-lod-entities=14", ""},
    {"InstIpls",    "inst-ipls=1",
     "data/maps/la/lan.ipl: this is text IPL number 2 with instances: the game keeps 1 and writes past its table (--limit inst-ipls)"},
    {"InstIplsExactlyAtTheLimit", "inst-ipls=2", ""},
    // The game's own, three text IPLs, then lae2_stream0.ipl and lan_stream0.ipl.
    {"IplSlots",    "ipl-slots=5",
     "models/extra.img/lan_stream0.ipl: this takes IPL slot 6: the game has 5 (its own, one per text IPL, one per .ipl archive entry) and writes past them (--limit ipl-slots)"},
    {"IplSlotsExactlyAtTheLimit", "ipl-slots=6", ""},
    {"IplSlotsAtATextIpl", "ipl-slots=2",
     "data/maps/la/lan.ipl: this takes IPL slot 3: the game has 2 (its own, one per text IPL, one per .ipl archive entry) and writes past them (--limit ipl-slots)"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(GameFolderCheck, FolderLimit, ::testing::ValuesIn(kLimits),
                         velmora::testing::RowName());

// Passes three default limits by exactly one each, in one folder without other faults: 1,001
// entities against 1,000, 41 text IPLs with instances against 40, and 257 IPL slots against 256.
TEST(GameFolderCheck, TheGamesOwnLimitsAtTheirDefaults) {
    FolderFixture f;
    // Empty but present, so the list itself draws no finding.
    f.files["data/default.dat"] = "";
    f.files["models/gta_int.img"] = EmptyArchive();
    std::string gta_dat;
    std::string objs = "objs\r\n";
    for (int i = 0; i < 41; ++i) {
        const std::string name = "m" + std::to_string(i);
        gta_dat += "IPL DATA\\MAPS\\" + name + ".IPL\r\n";
        // Gives each text IPL a model of its own, 1000 to 1040, so that no instance is reported as
        // undefined.
        objs += std::to_string(1000 + i) + ", " + name + ", t, 300, 0\r\n";
        std::string text = "inst\r\n";
        // The first one 1,001 instances, the others one.
        for (int n = 0; n < (i == 0 ? 1001 : 1); ++n)
            text += std::to_string(1000 + i) + ", " + name + ", 0, 0, 0, 0, 0, 0, 0, 1, -1\r\n";
        f.files["data/maps/" + name + ".ipl"] = text + "end\r\n";
    }
    f.files["data/gta.dat"] = "IDE DATA\\MAPS\\ALL.IDE\r\n" + gta_dat;
    f.files["data/maps/all.ide"] = objs + "end\r\n";
    ImgBuilder img;
    // 256 slots: the game's own, 41 text IPLs, then entries until one is past.
    for (int i = 0; i < 215; ++i) img.Add("x" + std::to_string(i) + ".ipl", "not binary");
    f.files["models/gta3.img"] = img.Bytes();
    EXPECT_EQ(Lines(CheckGameFolder(f.Folder(), {})),
              (std::vector<std::string>{
                  "data/maps/m0.ipl: 1,001 LOD-indexable entities (1,001 inst lines, 0 stream "
                  "instances with a LOD): the game keeps 1,000 in a fixed table and writes past it "
                  "(--limit ipl-lod-entities)",
                  "data/maps/m40.ipl: this is text IPL number 41 with instances: the game keeps 40 "
                  "and writes past its table (--limit inst-ipls)",
                  "models/gta3.img/x214.ipl: this takes IPL slot 257: the game has 256 (its own, one "
                  "per text IPL, one per .ipl archive entry) and writes past them (--limit ipl-slots)",
              }));
}

TEST(GameFolderCheck, LinksNameBothEnds) {
    FolderFixture f = SmallFolder();
    GameCheckOptions options;
    // Links are left out by default, which is why the full comparison further up holds none.
    options.show_links = true;
    std::vector<std::string> links;
    for (const check::Finding& finding : CheckGameFolder(f.Folder(), options))
        if (finding.is_link) links.push_back(check::Line(finding));
    // Record 4 has no LOD and record 6 points past the nine instances, so neither gives a link.
    // Record 5 does, although its distance also draws a warning. The LODs of the text IPL lines
    // are not listed.
    EXPECT_EQ(links, (std::vector<std::string>{
                         "link models/gta3.img/lae2_stream0.ipl: record 1: LOD 0 of (4000, pier2) -> LAE2.ipl line 3 (4010, lod_a)",
                         "link models/gta3.img/lae2_stream0.ipl: record 2: LOD 2 of (4000, pier2) -> LAE2.ipl line 5 (4012, lod_c)",
                         "link models/gta3.img/lae2_stream0.ipl: record 3: LOD 3 of (4000, pier2) -> LAE2.ipl line 6 (4013, lod_d)",
                         "link models/gta3.img/lae2_stream0.ipl: record 5: LOD 3 of (4000, pier2) -> LAE2.ipl line 6 (4013, lod_d)",
                         "link models/extra.img/lan_stream0.ipl: record 1: LOD 0 of (4000, pier2) -> lan.ipl line 2 (4001, lod_pier)",
                     }));
}

// What a broken folder gives: a clear line each, and the rest still checked.
struct BadFolderRow {
    const char* name;
    // Strings with a length can hold a NUL. BinaryIde passes 31 for its file: 6 + 17 + 5 = 28
    // bytes of text, the number its finding states, then the NUL and two more bytes.
    std::map<std::string, std::string> files;
    // Every finding in order, with place and line. Nothing is added to them, unlike in the rows of
    // the IDE file tests.
    std::vector<std::string> findings;
};

void PrintTo(const BadFolderRow& row, std::ostream* os) { *os << row.name; }

class BadFolder : public ::testing::TestWithParam<BadFolderRow> {};

TEST_P(BadFolder, SaysWhatIsWrongAndChecksTheRest) {
    FolderFixture f;
    // The GameFolder holds views into these strings, so the fixture has to live until
    // CheckGameFolder has returned.
    f.files = GetParam().files;
    EXPECT_EQ(Lines(CheckGameFolder(f.Folder(), {})), GetParam().findings);
}

// An instance of model 1 without a LOD. It draws a finding only if no IDE file defines model 1, so
// its silence in BinaryIde and IdeNeverClosed proves that the damaged IDE file was still read. It
// must stay above kBadFolders, since globals in one source file are initialized from top to
// bottom.
const std::string kUndefinedLine = "1, a, 0, 0, 0, 0, 0, 0, 0, 1, -1\r\n";

// clang-format off
const BadFolderRow kBadFolders[] = {
    {"NoGameFolder", {{"readme.txt", "hello"}},
     {"data/default.dat: The file does not exist", "data/gta.dat: The file does not exist",
      "models/gta3.img: The file does not exist", "models/gta_int.img: The file does not exist"}},
    {"NotAnArchive", {{"data/gta.dat", ""}, {"models/gta3.img", "VER1...."}, {"models/gta_int.img", EmptyArchive()}},
     {"data/default.dat: The file does not exist", "models/gta3.img: This isn't an IMG archive of version 2"}},
    {"BinaryIde", {{"data/default.dat", ""}, {"data/gta.dat", "IDE A.IDE\r\nIPL B.IPL\r\n"},
                   {"a.ide", std::string("objs\r\n1, a, t, 300, 0\r\nend\r\n\0\x01\x02", 31)}, {"b.ipl", "inst\r\n" + kUndefinedLine + "end\r\n"},
                   {"models/gta3.img", EmptyArchive()}, {"models/gta_int.img", EmptyArchive()}},
     {"a.ide: this is no text file (a NUL byte follows its first 28 bytes): only the text before it is read"}},
    {"IdeNeverClosed", {{"data/default.dat", ""}, {"data/gta.dat", "IDE A.IDE\r\nIPL B.IPL\r\n"},
                        {"a.ide", "objs\r\n1, a, t, 300, 0\r\n"}, {"b.ipl", "inst\r\n" + kUndefinedLine},
                        {"models/gta3.img", EmptyArchive()}, {"models/gta_int.img", EmptyArchive()}},
     {"a.ide: line 1: warning: the objs section that starts here has no \"end\": the game reads it to the end of the file"}},
    {"MissingIdeAndTheRestStillChecked", {{"data/default.dat", ""}, {"data/gta.dat", "IDE GONE.IDE\r\nIPL B.IPL\r\n"},
                                          {"b.ipl", "inst\r\n" + kUndefinedLine + "end\r\n"},
                                          {"models/gta3.img", EmptyArchive()}, {"models/gta_int.img", EmptyArchive()}},
     {"data/gta.dat: line 1: GONE.IDE: The file does not exist",
      "b.ipl: line 2: model 1 is defined in no IDE file: the game has no model to place"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(GameFolderCheck, BadFolder, ::testing::ValuesIn(kBadFolders),
                         velmora::testing::RowName());

// Uses the same folder, but ReadFolderModels returns just the table of models, built from the IDE
// files of both lists.
TEST(GameFolderModels, OnlyTheIdeFilesAreRead) {
    const FolderFixture fixture = SmallFolder();
    std::vector<check::Finding> findings;
    const ModelTable table = ReadFolderModels(fixture.Folder(), Limits{}, findings);
    // LAN.ide is loaded after default.ide, so its name replaces pier.
    EXPECT_EQ(table.Names()[4000], "pier2");
    EXPECT_EQ(table.Names()[4020], "lamp");
    EXPECT_EQ(table.Names()[400], "landstal");
    // One more than the highest ID, 11025, which was read from '11025.2'. The 20000 in the same
    // file must not stretch the table.
    EXPECT_EQ(table.Names().size(), 11026u);
    EXPECT_EQ(Lines(findings).front(),
              "data/gta.dat: line 8: IDE line without a file: the game has nothing to load");
}

}  // namespace
}  // namespace velmora::game
