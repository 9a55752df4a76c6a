// The game's lists: which lines name which files, in which order.

#include "game/dat_list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "folder_fixture.h"
#include "support/row_name.h"

namespace velmora::game {
namespace {

using testing::Lines;
using testing::Text;

// Holds one list line and what ReadDatList must make of it. With an empty path the test asks only
// that no DatLine comes back, so the kind in such a row is never compared.
struct DatRow {
    const char* name;
    const char* line;
    ListedKind kind;
    const char* path;     // "" when the line names no file
    const char* finding;  // "" when there is none
};

// GoogleTest finds this overload by argument-dependent lookup and names the row in a failure
// message instead of dumping the struct's bytes.
void PrintTo(const DatRow& row, std::ostream* os) { *os << row.name; }

class DatListLine : public ::testing::TestWithParam<DatRow> {};

TEST_P(DatListLine, NamesItsFileOrSaysWhyNot) {
    const DatRow& row = GetParam();
    std::vector<check::Finding> findings;
    // The comment line in front puts the tested line at number 2, so the line checks below also
    // show that numbering starts at 1 and counts comment lines.
    const std::string text = Text({"# the list", row.line});
    const std::vector<DatLine> lines = ReadDatList("data/gta.dat", text, findings);
    if (std::string(row.path).empty()) {
        EXPECT_TRUE(lines.empty());
    } else {
        // Stops the test on a wrong count, because lines[0] must not be touched when the vector is
        // empty.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].line, 2);
        EXPECT_EQ(lines[0].kind, row.kind);
        // The path must come back as the list spells it, backslashes and letter case kept. Only
        // the blanks and tabs around it go, so the blank inside MY MAPS stays. A COLFILE line also
        // loses the zone number before its path.
        EXPECT_EQ(lines[0].path, row.path);
    }
    // Comparing the whole vectors makes an unexpected finding fail the row too, not just a missing
    // one.
    std::vector<std::string> expected;
    if (!std::string(row.finding).empty()) expected.push_back(row.finding);
    EXPECT_EQ(Lines(findings), expected);
}

// clang-format off
const DatRow kDatLines[] = {
    {"Ide",               "IDE DATA\\MAPS\\LA\\LAN.IDE",      ListedKind::Ide,     "DATA\\MAPS\\LA\\LAN.IDE", ""},
    {"KeywordInAnyCase",  "ide data\\maps\\la\\lan.ide",      ListedKind::Ide,     "data\\maps\\la\\lan.ide", ""},
    {"TextIpl",           "IPL DATA\\MAPS\\LA\\LAE2.IPL",     ListedKind::TextIpl, "DATA\\MAPS\\LA\\LAE2.IPL", ""},
    {"Archive",           "IMG MODELS\\CUTSCENE.IMG",         ListedKind::Archive, "MODELS\\CUTSCENE.IMG", ""},
    {"BlanksAndTabs",     "  IDE \t DATA\\A.IDE  \t",         ListedKind::Ide,     "DATA\\A.IDE", ""},
    {"BlankInAFolder",    "IPL DATA\\MY MAPS\\A.IPL",         ListedKind::TextIpl, "DATA\\MY MAPS\\A.IPL", ""},
    {"ColfileZoneFirst",  "COLFILE 0 MODELS\\COLL\\W.COL",    ListedKind::Other,   "MODELS\\COLL\\W.COL", ""},
    {"Texdiction",        "TEXDICTION MODELS\\MISC.TXD",      ListedKind::Other,   "MODELS\\MISC.TXD", ""},
    {"Modelfile",         "MODELFILE MODELS\\GENERIC.DFF",    ListedKind::Other,   "MODELS\\GENERIC.DFF", ""},
    {"Hierfile",          "HIERFILE MODELS\\H.DFF",           ListedKind::Other,   "MODELS\\H.DFF", ""},
    {"SplashNamesATexture", "SPLASH LOADSC0",                 ListedKind::Other,   "", ""},
    {"ExitNamesNothing",  "EXIT",                             ListedKind::Other,   "", ""},
    {"UnknownKeyword",    "SPLINE DATA\\PATHS.DAT",           ListedKind::Other,   "", ""},
    {"Comment",           "# IDE DATA\\OLD.IDE",              ListedKind::Other,   "", ""},
    {"KeywordGlued",      "IDEDATA\\A.IDE",                   ListedKind::Other,   "", ""},
    {"IdeWithoutPath",    "IDE",                              ListedKind::Other,   "", "data/gta.dat: line 2: IDE line without a file: the game has nothing to load"},
    {"IplWithoutPath",    "ipl   ",                           ListedKind::Other,   "", "data/gta.dat: line 2: ipl line without a file: the game has nothing to load"},
    {"ColfileZoneOnly",   "COLFILE 0",                        ListedKind::Other,   "", "data/gta.dat: line 2: COLFILE line without a file: the game has nothing to load"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(DatList, DatListLine, ::testing::ValuesIn(kDatLines),
                         velmora::testing::RowName());

TEST(DatList, FilesComeInLoadOrderAfterTheTwoArchivesAlwaysRead) {
    const std::string default_dat = Text({"IDE DATA\\DEFAULT.IDE", "IMG MODELS\\A.IMG"});
    // LF alone, a byte-order mark and a NUL that ends the text.
    using namespace std::string_literals;
    // The s suffix keeps the string's full length. Built from a plain char pointer it would end at
    // the NUL, and the C.IPL line, which must be ignored because it comes after the NUL, would
    // never reach the reader.
    const std::string gta_dat = "\xEF\xBB\xBFIDE A.IDE\nIPL B.IPL\n\0IPL C.IPL\n"s;
    const DatText lists[] = {{"data/default.dat", default_dat, ""}, {"data/gta.dat", gta_dat, ""}};
    std::vector<check::Finding> findings;
    const std::vector<ListedFile> files = ListGameFiles(lists, findings);
    EXPECT_TRUE(findings.empty());
    // Each string is path, list place and line number. The first two archives come from no list,
    // so their place is empty, which leaves two blanks in a row, and their line is 0.
    const std::vector<std::string> expected = {
        "models/gta3.img  0", "models/gta_int.img  0", "DATA\\DEFAULT.IDE data/default.dat 1",
        "MODELS\\A.IMG data/default.dat 2", "A.IDE data/gta.dat 1", "B.IPL data/gta.dat 2"};
    std::vector<std::string> got;
    for (const ListedFile& f : files)
        got.push_back(f.path + " " + f.list_place + " " + std::to_string(f.line));
    EXPECT_EQ(got, expected);
}

// The failed list gives one finding with no line number, as there is no line to blame.
TEST(DatList, AListThatCannotBeReadIsOneFindingAndTheOtherIsStillRead) {
    const std::string gta_dat = Text({"IDE A.IDE"});
    const DatText lists[] = {{"data/default.dat", {}, "The file does not exist"},
                             {"data/gta.dat", gta_dat, ""}};
    std::vector<check::Finding> findings;
    const std::vector<ListedFile> files = ListGameFiles(lists, findings);
    EXPECT_EQ(Lines(findings), std::vector<std::string>{"data/default.dat: The file does not exist"});
    // Two archives that are read in any case, plus the one file of the list that could be read.
    // The assertion also guards index 2 below.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[2].path, "A.IDE");
}

}  // namespace
}  // namespace velmora::game
