// The loaded folder: each text IPL's lines and fields as written, each
// stream IPL's records and pairing, every LOD link resolved once, and the
// drift of links shifted by one edit of a text IPL, found and planned for
// repair however many links land on another object at the same spot.

#include "game/loaded_folder.h"

#include "game/folder_check.h"

#include <algorithm>
#include <sstream>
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
using testing::Text;
using velmora::testing::Bits;
using velmora::testing::ImgBuilder;

struct Record {
    float x, y;
    std::int32_t lod;
};

std::string StreamBytes(const std::vector<Record>& records) {
    std::vector<TInstRecord> insts;
    for (const Record& r : records)
        insts.push_back({Bits(r.x), Bits(r.y), Bits(0), Bits(0.5f), Bits(0), Bits(0), Bits(1), 4000, 0x1103,
                         static_cast<std::uint32_t>(r.lod)});
    const std::vector<std::uint8_t> bytes = velmora::testing::WellFormed(insts, {}).Bytes();
    return {bytes.begin(), bytes.end()};
}

std::string EmptyArchive() { return ImgBuilder().Bytes(); }

// Lists naming the given text IPLs, and two archives.
FolderFixture Folder(std::initializer_list<std::string_view> ipl_lines, const std::string& gta3) {
    FolderFixture f;
    f.files["data/default.dat"] = Text({});
    std::string gta;
    for (const std::string_view line : ipl_lines) gta.append(line).append("\r\n");
    f.files["data/gta.dat"] = gta;
    f.files["models/gta3.img"] = gta3;
    f.files["models/gta_int.img"] = EmptyArchive();
    return f;
}

TEST(LoadedFolder, KeepsEveryLineAsWrittenAndTheFieldsOfEachInstLine) {
    // Comments, other sections, blank lines, odd spacing, and LF, CR LF and
    // CR line ends, the last line without one.
    const std::string lan =
        "# LA north\r\n"
        "cull\n"
        "1, 2, 3\n"
        "end\r\n"
        "inst\r"
        "  4012 ,pier,\t0, 10.5, -3, 7, 0.25, 0, 0, 1, -1\n"
        "\n"
        "# the LOD\n"
        "4013, lod_pier, 256, 10.5, -3, 7, 0, 0, 0, 1, 0, extra\r\n"
        "4014, short\r\n"
        "end";
    FolderFixture f = Folder({"IPL DATA\\MAPS\\LAN.IPL"}, EmptyArchive());
    f.files["data/maps/LAn.ipl"] = lan;
    const GameFolder folder = f.Folder();
    const LoadedFolder loaded = LoadFolder(folder, Limits{});
    ASSERT_EQ(loaded.texts.size(), 1u);
    const TextIplFile& text = loaded.texts[0];
    EXPECT_EQ(text.place, "data/maps/LAn.ipl");
    EXPECT_EQ(text.name, "LAn.ipl");

    std::string again;
    std::vector<std::string> ends;
    for (const TextLine& line : text.lines) {
        again.append(line.text.In(text.bytes)).append(line.end.In(text.bytes));
        ends.emplace_back(line.end.In(text.bytes));
    }
    EXPECT_EQ(again, lan);
    EXPECT_EQ(ends, (std::vector<std::string>{"\r\n", "\n", "\n", "\r\n", "\r", "\n", "\n", "\n", "\r\n", "\r\n", ""}));

    ASSERT_EQ(text.insts.size(), 3u);
    const auto fields = [&](const InstLine& line) {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < std::min(line.field_count, kInstLineFields); ++i)
            out.emplace_back(line.fields[i].In(text.bytes));
        return out;
    };
    EXPECT_EQ(text.insts[0].line, 6);
    EXPECT_EQ(fields(text.insts[0]),
              (std::vector<std::string>{"4012", "pier", "0", "10.5", "-3", "7", "0.25", "0", "0", "1", "-1"}));
    EXPECT_EQ(text.lines[5].text.In(text.bytes), "  4012 ,pier,\t0, 10.5, -3, 7, 0.25, 0, 0, 1, -1");
    EXPECT_EQ(text.insts[0].numbers.rotation, (std::array<float, 4>{0.25f, 0, 0, 1}));
    EXPECT_EQ(text.insts[0].lod.state, LodState::None);

    const InstLine& lod = text.insts[1];
    EXPECT_EQ(lod.line, 9);
    EXPECT_EQ(lod.field_count, 12u);
    EXPECT_EQ(lod.fields[kLodField].In(text.bytes), "0");
    EXPECT_EQ(lod.numbers.interior, 256);
    EXPECT_EQ(lod.numbers.position, (Position{10.5f, -3, 7}));
    EXPECT_EQ(lod.lod.state, LodState::Resolved);
    EXPECT_EQ(lod.lod.target, 0u);

    // Too few fields: a place in the index space, no numbers.
    EXPECT_EQ(text.insts[2].line, 10);
    EXPECT_FALSE(text.insts[2].read);
    EXPECT_EQ(fields(text.insts[2]), (std::vector<std::string>{"4014", "short"}));
}

TEST(LoadedFolder, ResolvesEachLinkOnceIntoTheTextIplItIndexes) {
    ImgBuilder gta3;
    gta3.Add("LAN_stream0.ipl", StreamBytes({{10, 0, -1}, {10, 0, 1}, {10, 0, 2}, {10, 0, -5}}));
    gta3.Add("lax_stream0.ipl", StreamBytes({{0, 0, 0}, {0, 0, -1}}));
    gta3.Add("lan.ipl", "inst\r\nend\r\n");  // a text .ipl in an archive is no stream IPL
    gta3.Add("lan_stream1.dff", StreamBytes({{0, 0, 0}}));
    FolderFixture f = Folder({"IPL DATA\\MAPS\\LAN.IPL", "IPL DATA\\MAPS\\OTHER\\LAN.IPL"}, gta3.Bytes());
    f.files["data/maps/lan.ipl"] = Text({"inst", "4000, a, 0, 0, 0, 0, 0, 0, 0, 1, 1",
                                         "4001, b, 0, 10, 0, 0, 0, 0, 0, 1, 2", "end"});
    f.files["data/maps/other/lan.ipl"] = Text({"inst", "4000, c, 0, 10, 0, 0, 0, 0, 0, 1, -1", "end"});
    const GameFolder folder = f.Folder();
    const LoadedFolder loaded = LoadFolder(folder, Limits{});

    ASSERT_EQ(loaded.texts.size(), 2u);
    EXPECT_EQ(loaded.texts[0].insts[0].lod.state, LodState::Resolved);
    EXPECT_EQ(loaded.texts[0].insts[0].lod.target, 1u);
    EXPECT_EQ(loaded.texts[0].insts[1].lod.state, LodState::OutOfRange);
    EXPECT_EQ(loaded.texts[0].insts[1].lod.written, 2);

    ASSERT_EQ(loaded.streams.size(), 2u);
    const StreamIpl& lan = loaded.streams[0];
    EXPECT_EQ(lan.place, "models/gta3.img/LAN_stream0.ipl");
    EXPECT_EQ(lan.name, "LAN_stream0.ipl");
    EXPECT_EQ(lan.entry, 0u);
    EXPECT_EQ(lan.paired_name, "LAN.ipl");
    EXPECT_EQ(lan.text, 0u);  // the first of the name in load order, as the game pairs it
    ASSERT_EQ(lan.records.size(), 4u);
    EXPECT_EQ(lan.records[1].numbers().interior, 0x1103);
    EXPECT_EQ(lan.records[1].numbers().rotation, (std::array<float, 4>{0.5f, 0, 0, 1}));
    const std::vector<LodState> states = {lan.records[0].lod.state, lan.records[1].lod.state,
                                          lan.records[2].lod.state, lan.records[3].lod.state};
    EXPECT_EQ(states, (std::vector<LodState>{LodState::None, LodState::Resolved, LodState::OutOfRange,
                                             LodState::OutOfRange}));
    EXPECT_EQ(lan.records[1].lod.target, 1u);

    const StreamIpl& lax = loaded.streams[1];
    EXPECT_EQ(lax.paired_name, "lax.ipl");
    EXPECT_FALSE(lax.text);
    EXPECT_EQ(lax.records[0].lod.state, LodState::NoTextIpl);
    EXPECT_EQ(lax.records[1].lod.state, LodState::None);
}

// ---------------------------------------------------------------------------
// Drift: a text IPL of LOD objects, each linked from a stream record (and,
// with `own_links`, from an instance of the text IPL itself) standing where
// it stands; then one edit of the text IPL after the links were made.

constexpr int kObjects = 120;

// Object i stands at (7 i, 3); every tenth (i % 10 == 5) stands where the
// one before it does, as LODs of one building often do, so that a shifted
// link lands by chance on another object at its own spot.
Position At(int i) {
    const int spot = i % 10 == 5 ? i - 1 : i;
    return {7.0f * static_cast<float>(spot), 3, 0};
}

std::string ObjectLine(int i) {
    const Position p = At(i);
    return "4000, lod_o" + std::to_string(i) + ", 0, " + std::to_string(static_cast<int>(p[0])) + ", 3, 0, 0, 0, 0, 1, -1";
}

struct DriftRow {
    const char* name;
    int removed = -1;  // the object whose line is taken out
    int added = -1;    // a new line put in before this object
    bool own_links = false;
};

void PrintTo(const DriftRow& row, std::ostream* os) { *os << row.name; }

// The text IPL as it is after the row's edit, the stream IPL as it was
// made before, with each old object's inst index now and the line the edit
// stands behind (the line added, or the one before the line removed).
struct DriftFolder {
    FolderFixture files;
    std::vector<std::int64_t> index_of = std::vector<std::int64_t>(kObjects, -1);
    std::int64_t edited_line = 0;
};

DriftFolder MakeDriftFolder(const DriftRow& row) {
    DriftFolder made;
    std::vector<std::string> lines = {"# made by hand", "inst"};
    for (int i = 0; i < kObjects; ++i) {
        if (i == row.added) {
            lines.push_back("4000, lod_new, 0, -500, -500, 0, 0, 0, 0, 1, -1");
            made.edited_line = static_cast<std::int64_t>(lines.size());
        }
        if (i == row.removed) {
            made.edited_line = static_cast<std::int64_t>(lines.size());
            continue;
        }
        lines.push_back(ObjectLine(i));
        made.index_of[i] = static_cast<std::int64_t>(lines.size()) - 3;  // after the comment and "inst"
    }
    std::vector<Record> records;
    for (int i = 0; i < kObjects; ++i) records.push_back({At(i)[0], At(i)[1], i});
    if (row.own_links)
        for (int i = 0; i < kObjects; ++i)
            lines.push_back("4001, house" + std::to_string(i) + ", 0, " +
                            std::to_string(static_cast<int>(At(i)[0])) + ", 3, 0, 0, 0, 0, 1, " + std::to_string(i));
    lines.push_back("end");
    std::string text;
    for (const std::string& line : lines) text.append(line).append("\r\n");

    ImgBuilder gta3;
    gta3.Add("lae2_stream0.ipl", StreamBytes(records));
    made.files = Folder({"IPL DATA\\MAPS\\LAE2.IPL"}, gta3.Bytes());
    made.files.files["data/maps/lae2.ipl"] = text;
    return made;
}

// What the check says of LOD links, under a LOD distance of 1 so that a
// link that stands at the wrong object says so.
std::vector<std::string> LinkFindings(const LoadedFolder& loaded) {
    GameCheckOptions options;
    options.lod_distance = 1;
    std::vector<std::string> said;
    for (const check::Finding& finding : CheckGameFolder(loaded, options))
        if (finding.message.find("LOD") != std::string::npos) said.push_back(check::Line(finding));
    return said;
}

class Drift : public ::testing::TestWithParam<DriftRow> {};

TEST_P(Drift, IsFoundWithItsFirstLineAndEveryLinkRepaired) {
    const DriftRow& row = GetParam();
    const DriftFolder made = MakeDriftFolder(row);
    const GameFolder folder = made.files.Folder();
    const LoadedFolder loaded = LoadFolder(folder, Limits{});

    const std::size_t expected_drifts = row.own_links ? 2 : 1;
    ASSERT_EQ(loaded.drifts.size(), expected_drifts);
    for (const LodDrift& drift : loaded.drifts) {
        SCOPED_TRACE(drift.ipl.stream ? "stream IPL" : "text IPL");
        EXPECT_EQ(drift.text, 0u);
        EXPECT_EQ(drift.shift.places, row.removed >= 0 ? 1 : -1);
        EXPECT_EQ(drift.shift.behind_line, made.edited_line);
        // Every link to an object the edit moved points back at it, the
        // one now past the end too; the link to the removed object is left
        // alone, and said.
        std::vector<std::pair<std::int32_t, std::int32_t>> expected, repaired;
        std::vector<std::int32_t> left_alone;
        const int first = row.removed >= 0 ? row.removed + 1 : row.added;
        for (int i = first; i < kObjects; ++i)
            expected.emplace_back(i, static_cast<std::int32_t>(made.index_of[i]));
        for (const LodRepair& repair : drift.repairs) repaired.emplace_back(repair.lod, repair.new_lod);
        EXPECT_EQ(repaired, expected);
        for (const LodLeftAlone& link : drift.left_alone) left_alone.push_back(link.lod);
        if (row.removed >= 0) {
            EXPECT_EQ(left_alone, (std::vector<std::int32_t>{row.removed}));
            ASSERT_EQ(drift.left_alone.size(), 1u);
            EXPECT_EQ(drift.left_alone[0].reason, "no instance stands at its position within 16 places of LOD " +
                                                      std::to_string(row.removed));
        } else {
            EXPECT_TRUE(left_alone.empty());
        }
    }

    // The check says each IPL's drift once, in place of a warning per
    // link: the text IPL's own links first, then the stream IPL's. Every
    // link to a moved object is counted, the one pushed past the last inst
    // line too (said apart as well, since the game finds nothing there);
    // the link to the removed object is not, and stands at the wrong one.
    const int shifted = row.removed >= 0 ? kObjects - row.removed - 1 : kObjects - row.added;
    const std::string count = shifted == 1 ? "1 LOD points 1 place " : std::to_string(shifted) + " LODs point 1 place ";
    const std::string summary = count + (row.removed >= 0 ? "past" : "before") + " an instance at " +
                                (shifted == 1 ? "its" : "their") + " own position in lae2.ipl, " +
                                (shifted == 1 ? "" : "every one ") + "behind line " + std::to_string(made.edited_line) +
                                ": was a line " + (row.removed >= 0 ? "removed" : "added") + " there?";
    // The link to the removed object now stands at the next one.
    const auto stands_away = [&](const std::string& from) {
        return "warning: LOD " + std::to_string(row.removed) + " of " + from + " -> lae2.ipl line " +
               std::to_string(made.edited_line + 1) + " (4000, lod_o" + std::to_string(row.removed + 1) +
               ") stands 7.0 units away: the game draws that object as this one's LOD";
    };
    std::vector<std::string> expected;
    if (row.own_links) {
        expected.push_back("data/maps/lae2.ipl: warning: " + summary);
        // The house lines follow the comment, "inst" and the objects left.
        const int house_line = 2 + (kObjects - 1) + row.removed + 1;
        if (row.removed >= 0)
            expected.push_back("data/maps/lae2.ipl: line " + std::to_string(house_line) + ": " +
                               stands_away("(4001, house" + std::to_string(row.removed) + ")"));
    }
    expected.push_back("models/gta3.img/lae2_stream0.ipl: warning: " + summary);
    if (row.removed >= 0)
        expected.push_back("models/gta3.img/lae2_stream0.ipl: record " + std::to_string(row.removed + 1) + ": " +
                           stands_away("(4000)"));
    if (row.removed >= 0 && !row.own_links)
        expected.push_back("models/gta3.img/lae2_stream0.ipl: record " + std::to_string(kObjects) + ": LOD " +
                           std::to_string(kObjects - 1) + " is past the " + std::to_string(kObjects - 1) +
                           " instances of lae2.ipl");
    EXPECT_EQ(LinkFindings(loaded), expected);
}

// clang-format off
const DriftRow kDrifts[] = {
    {"RemovedAtTheStart",   7,  -1},
    {"RemovedInTheMiddle",  62, -1},
    {"RemovedAtTheEnd",     113, -1},
    {"RemovedThirdToLast",  117, -1},
    {"RemovedSecondToLast", 118, -1},
    {"AddedAtTheStart",     -1, 2},
    {"AddedInTheMiddle",    -1, 58},
    {"AddedAtTheEnd",       -1, 117},
    {"AddedSecondToLast",   -1, 118},
    {"AddedBeforeTheLast",  -1, 119},
    {"RemovedWithOwnLinks", 37, -1, true},
    {"AddedWithOwnLinks",   -1, 81, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(LoadedFolder, Drift, ::testing::ValuesIn(kDrifts), velmora::testing::RowName());

// The last line taken out moves no object: only the link to it is left,
// past the end, said as such and not as a drift.
TEST(LoadedFolder, TheLastLineRemovedIsNoDrift) {
    const DriftFolder made = MakeDriftFolder({"RemovedTheLast", kObjects - 1, -1});
    const GameFolder folder = made.files.Folder();
    const LoadedFolder loaded = LoadFolder(folder, Limits{});
    EXPECT_TRUE(loaded.drifts.empty());
    EXPECT_EQ(LinkFindings(loaded), (std::vector<std::string>{"models/gta3.img/lae2_stream0.ipl: record 120: LOD 119 "
                                                              "is past the 119 instances of lae2.ipl"}));
}

TEST(LoadedFolder, LinksInPlaceHaveNoDrift) {
    std::vector<Record> records;
    std::string text = "inst\r\n";
    for (int i = 0; i < 30; ++i) {
        text += ObjectLine(i) + "\r\n";
        records.push_back({At(i)[0], At(i)[1], i});
    }
    text += "end\r\n";
    // Broken links past the end, where nothing near the end stands: no edit explains them.
    records.push_back({5000, 3, 30});
    records.push_back({-5000, 3, 45});
    ImgBuilder gta3;
    gta3.Add("lae2_stream0.ipl", StreamBytes(records));
    FolderFixture f = Folder({"IPL DATA\\MAPS\\LAE2.IPL"}, gta3.Bytes());
    f.files["data/maps/lae2.ipl"] = text;
    const GameFolder folder = f.Folder();
    EXPECT_TRUE(LoadFolder(folder, Limits{}).drifts.empty());
}

// ---------------------------------------------------------------------------
// Reloading only the changed IPLs gives what loading the whole folder gives.

// Everything a loaded folder holds that its users read, one line each.
std::string Describe(const LoadedFolder& loaded) {
    std::ostringstream out;
    const auto lod = [&](const ResolvedLod& l) {
        out << " lod " << l.written << "/" << static_cast<int>(l.state) << "/" << l.target;
    };
    out << "models " << loaded.models.Names().size() << " ide findings " << loaded.ide_findings.size() << "\n";
    for (const TextIplFile& text : loaded.texts) {
        out << "text " << text.file << " " << text.place << " " << text.name << " " << text.lines.size()
            << " lines, read " << text.read.instances.size() << "\n" << text.bytes << "\n";
        for (const InstLine& line : text.insts) {
            out << " line " << line.line << " fields " << line.field_count << " read " << line.read << " model "
                << line.numbers.model_id << " at " << line.numbers.position[0] << "," << line.numbers.position[1];
            for (const ByteRange& field : line.fields) out << " " << field.offset << "+" << field.size;
            lod(line.lod);
            out << "\n";
        }
        for (const check::Finding& finding : text.findings) out << " " << check::Line(finding) << "\n";
    }
    for (const StreamIpl& stream : loaded.streams) {
        out << "stream " << stream.archive << "/" << stream.ipl << "/" << stream.entry << " " << stream.place << " "
            << stream.name << " pairs " << stream.paired_name.value_or("-") << " " << stream.text.value_or(99)
            << " noii " << stream.header.noii << "\n";
        for (const StreamRecord& record : stream.records) {
            out << " record at " << (record.bytes - stream.bytes.data()) << " model " << record.numbers().model_id;
            lod(record.lod);
            out << "\n";
        }
    }
    for (const LodDrift& drift : loaded.drifts) {
        out << "drift " << drift.ipl.stream << "/" << drift.ipl.ipl << " into " << drift.text << " by "
            << drift.shift.places << " behind " << drift.shift.behind_line << " first " << drift.shift.first_moved
            << " links " << drift.shift.links.size() << "\n";
        for (const LodRepair& repair : drift.repairs)
            out << " repair " << repair.link.index << " " << repair.lod << " -> " << repair.new_lod << "\n";
        for (const LodLeftAlone& left : drift.left_alone)
            out << " left " << left.link.index << " " << left.lod << " " << left.reason << "\n";
    }
    return out.str();
}

// LAE2.IPL: the drift fixture's objects, each linked from lae2_stream0's
// records; LAN.IPL: two lines, one the other's LOD, linked from lan_stream0.
std::string Lae2(int removed) {
    std::string text = "inst\r\n";
    for (int i = 0; i < kObjects; ++i)
        if (i != removed) text += ObjectLine(i) + "\r\n";
    return text + "end\r\n";
}

std::string Lae2Stream(std::int32_t lod_of_first) {
    std::vector<Record> records;
    for (int i = 0; i < kObjects; ++i) records.push_back({At(i)[0], At(i)[1], i == 0 ? lod_of_first : i});
    return StreamBytes(records);
}

const std::string kLan = Text({"inst", "4000, a, 0, 1, 2, 3, 0, 0, 0, 1, 1", "4001, lod_a, 0, 1, 2, 3, 0, 0, 0, 1, -1",
                               "end"});

FolderFixture ReloadFolderFiles() {
    ImgBuilder gta3;
    gta3.Add("lae2_stream0.ipl", Lae2Stream(0));
    gta3.Add("lan_stream0.ipl", StreamBytes({{1, 2, 1}, {1, 2, -1}}));
    FolderFixture f = Folder({"IPL DATA\\MAPS\\LAE2.IPL", "IPL DATA\\MAPS\\LAN.IPL"}, gta3.Bytes());
    f.files["data/maps/lae2.ipl"] = Lae2(-1);
    f.files["data/maps/lan.ipl"] = kLan;
    return f;
}

// New bytes for a text IPL ("data/maps/lan.ipl") or an entry of gta3.img
// ("lan_stream0.ipl").
struct NewBytes {
    std::string name;
    std::string bytes;
};

struct ReloadRow {
    const char* name;
    std::vector<NewBytes> start;  // the folder as loaded first
    std::vector<NewBytes> then;   // what changed since
};

void PrintTo(const ReloadRow& row, std::ostream* os) { *os << row.name; }

// Puts `edits` into `folder` and says which IPLs they changed.
std::vector<ChangedIpl> Put(GameFolder& folder, const std::vector<NewBytes>& edits) {
    std::vector<ChangedIpl> changed;
    for (const NewBytes& edit : edits) {
        for (std::size_t f = 0; f < folder.files.size(); ++f) {
            FolderFile& file = folder.files[f];
            if (file.place == edit.name) {
                file.bytes = testing::Bytes(edit.bytes);
                changed.push_back({f, {}});
            }
            for (std::size_t p = 0; p < file.ipls.size(); ++p)
                if (file.ipls[p].place == "models/gta3.img/" + edit.name) {
                    file.ipls[p].bytes = testing::Bytes(edit.bytes);
                    changed.push_back({f, p});
                }
        }
    }
    EXPECT_EQ(changed.size(), edits.size());
    return changed;
}

class Reload : public ::testing::TestWithParam<ReloadRow> {};

TEST_P(Reload, GivesWhatLoadingTheWholeFolderGives) {
    const ReloadRow& row = GetParam();
    const FolderFixture files = ReloadFolderFiles();
    GameFolder before = files.Folder();
    Put(before, row.start);
    const LoadedFolder previous = LoadFolder(before, Limits{});
    GameFolder after = before;
    const std::vector<ChangedIpl> changed = Put(after, row.then);

    const LoadedFolder whole = LoadFolder(after, Limits{});
    const LoadedFolder reloaded = ReloadFolder(LoadFolder(before, Limits{}), after, changed, Limits{});
    EXPECT_EQ(reloaded.folder, &after);
    EXPECT_EQ(Describe(reloaded), Describe(whole));
    EXPECT_NE(Describe(previous), Describe(whole));
}

// clang-format off
const ReloadRow kReloads[] = {
    {"TextIplMoved", {}, {{"data/maps/lan.ipl", Text({"inst", "4000, a, 0, 9, 2, 3, 0, 0, 0, 1, 1",
                                                      "4001, lod_a, 0, 1, 2, 3, 0, 0, 0, 1, -1", "end"})}}},
    {"StreamIplChanged", {}, {{"lan_stream0.ipl", StreamBytes({{1, 2, -1}, {1, 2, 1}, {5, 5, 7}})}}},
    // Its stream IPL's links past line 57 now drift; the last one is past the end.
    {"TextLineRemovedResolvesItsStreamAnew", {}, {{"data/maps/lae2.ipl", Lae2(57)}}},
    {"BackToTheBytesAsRead", {{"data/maps/lae2.ipl", Lae2(57)}}, {{"data/maps/lae2.ipl", Lae2(-1)}}},
    {"TextIplAndItsStreamIplTogether", {},
     {{"lae2_stream0.ipl", Lae2Stream(-1)}, {"data/maps/lae2.ipl", Lae2(30)}}},
    {"TextIplWithADriftOfItsOwn", {},
     {{"data/maps/lan.ipl", Lae2(40).substr(0, Lae2(40).size() - 5) + [] {
          std::string own;
          for (int i = 0; i < kObjects; ++i)
              own += "4001, house, 0, " + std::to_string(static_cast<int>(At(i)[0])) + ", 3, 0, 0, 0, 0, 1, " +
                     std::to_string(i) + "\r\n";
          return own + "end\r\n";
      }()}}},
    // No longer a text IPL: the whole folder is loaded again.
    {"TextIplTurnedBinary", {}, {{"data/maps/lan.ipl", StreamBytes({{1, 2, -1}})}}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(LoadedFolder, Reload, ::testing::ValuesIn(kReloads), velmora::testing::RowName());

}  // namespace
}  // namespace velmora::game
