// Reading a text IPL's inst sections as the game does, and its own LODs.

#include "check/text_ipl.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_fixtures.h"
#include "support/row_name.h"

namespace velmora::check {
namespace {

using testing::InstLine;
using testing::TextFile;

// One instance line alone in an inst section: read, or what is said about it.
struct InstanceLineRow {
    // Kept to letters and digits, the form gtest asks for in the names of parameterised tests, and
    // different in each row because gtest also wants those names unique.
    const char* name;
    const char* line;
    std::vector<std::string> messages;  // none when the line reads and its LOD is fine
};

// Without this gtest would print a row as raw bytes when a test fails. It is found through its
// argument's type, so it has to stay in the namespace of InstanceLineRow.
void PrintTo(const InstanceLineRow& row, std::ostream* os) { *os << row.name; }

class InstanceLine : public ::testing::TestWithParam<InstanceLineRow> {};

// The table fixes how a line is read. Runs of blanks, tabs and commas separate fields. A field
// that starts with a number is read up to where the number ends, with a warning if text is left
// over, while a field with no number at its start leaves the line unread. An unread line gets no
// LOD check: in BlankInModelName the shifted fields put 1 in the LOD's place, which would be past
// the single instance, yet only the interior is reported.
TEST_P(InstanceLine, ReadsOrSaysWhy) {
    const InstanceLineRow& row = GetParam();
    std::vector<Finding> findings;
    // The place and the name differ on purpose: the place goes into the finding, the name into the
    // message, as in "the 1 instance of a.ipl".
    const TextIpl ipl = ReadTextIpl("maps/a.ipl", "a.ipl", TextFile({"inst", row.line, "end"}), findings);
    // Read or not, the line is an instance: the game counts it.
    ASSERT_EQ(ipl.instances.size(), 1u);
    EXPECT_EQ(ipl.instances[0].line, 2);
    std::vector<Finding> expected;
    // Rows state only the messages, in the order expected, because place and line are the same for
    // each of them.
    for (const std::string& message : row.messages)
        expected.push_back({"maps/a.ipl", FindingAt::Line, 2, message});
    // Comparing the whole lists also catches a finding too many, so a row with no messages proves
    // that its line is read without complaint.
    EXPECT_EQ(findings, expected);
}

// clang-format off
const InstanceLineRow kInstanceLines[] = {
    {"Commas",               "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1", {}},
    {"BlanksOnly",           "4012 pier 0 10.5 -3 7 0 0 0 1 -1", {}},
    {"TabsAndCommaRuns",     "4012,\tpier ,, 0,10.5 ,-3,7,0,0,0,1\t,\t0", {}},
    {"TrailingComma",        "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1,", {}},
    {"SignsAndExponents",    "+4012, pier, -0, 1e3, -3E-2, +7, 0., .5, 0, 1, -1", {}},
    {"OwnIndexAsLod",        "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, 0", {}},
    {"TenFields",            "4012, pier, 0, 10.5, -3, 7, 0, 0, 1, -1", {"An instance line has 11 fields, this one has 10"}},
    {"CommasOnly",           ", ,,", {"An instance line has 11 fields, this one has 0"}},
    // The game reads the first 11 fields: here LOD 0, not the -1 at the end.
    {"TwelveFields",         "4012, pier, 0, 10.5, -3, 7, 1, 1, 0, 0, 0, -1", {"warning: an instance line has 11 fields, this one has 12: the game reads the first 11"}},
    {"BlankInModelName",     "4012, my pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1", {"warning: an instance line has 11 fields, this one has 12: the game reads the first 11",
                                                                             "interior: 'pier' is not a valid integer value"}},
    {"IdNotANumber",         "pier, 4012, 0, 10.5, -3, 7, 0, 0, 0, 1, -1", {"ID: 'pier' is not a valid integer value"}},
    {"IdInHex",              "$FAC, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1", {"ID: '$FAC' is not a valid integer value"}},
    {"IdWithFraction",       "11025.2, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1", {"warning: ID: the game reads '11025.2' as 11025"}},
    {"InteriorWithFraction", "4012, pier, 1.0, 10.5, -3, 7, 0, 0, 0, 1, -1", {"warning: interior: the game reads '1.0' as 1"}},
    {"PositionTwoPoints",    "4012, pier, 0, 10.5, -3..5, 7, 0, 0, 0, 1, -1", {"warning: position y: the game reads '-3..5' as -3"}},
    {"PositionThreeParts",   "4012, pier, 0, -1105.25.2, -3, 7, 0, 0, 0, 1, -1", {"warning: position x: the game reads '-1105.25.2' as -1105.25"}},
    {"PositionInHex",        "4012, pier, 0, 10.5, -3, 0x10, 0, 0, 0, 1, -1", {"warning: position z: the game reads '0x10' as 0"}},
    {"PositionPastASingle",  "4012, pier, 0, 1e39, -3, 7, 0, 0, 0, 1, -1", {"warning: position x: the game reads '1e39' as infinity"}},
    {"RotationWithSuffix",   "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1f, -1", {"warning: rotation w: the game reads '1f' as 1"}},
    {"RotationNan",          "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, nan, -1", {"rotation w: 'nan' is not a valid floating point value"}},
    {"RotationPointAlone",   "4012, pier, 0, 10.5, -3, 7, 0, 0, ., 1, -1", {"rotation z: '.' is not a valid floating point value"}},
    {"LodNotANumber",        "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, none", {"LOD: 'none' is not a valid integer value"}},
    {"LodBeyond32Bits",      "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, 4294967295", {"warning: LOD: the game reads '4294967295' as -1"}},
    {"LodDoubleSign",        "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, +-1", {"LOD: '+-1' is not a valid integer value"}},
    // What the game reads is what is checked.
    {"LodWithTextAfterIt",   "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, 1x", {"warning: LOD: the game reads '1x' as 1",
                                                                          "LOD 1 is past the 1 instance of a.ipl"}},
    {"LodPastTheSection",    "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, 1", {"LOD 1 is past the 1 instance of a.ipl"}},
    {"LodBelowMinusOne",     "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -2", {"LOD -2 is below -1, the only value for no LOD"}},
    {"LodSmallestInteger",   "4012, pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -2147483648", {"LOD -2147483648 is below -1, the only value for no LOD"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(TextIpl, InstanceLine, ::testing::ValuesIn(kInstanceLines),
                         velmora::testing::RowName());

TEST(TextIpl, CountsOnlyInstanceLinesOfInstSections) {
    std::vector<Finding> findings;
    const std::string text = TextFile({
        "# IPL for the pier",                   // 1: comment outside
        "INST",                                 // 2: keywords in any case
        InstLine(4000, "pier", 3),              // 3: instance 0, LOD: the last one
        "",                                     // 4: blank
        "   # the pier's LOD",                  // 5: comment after blanks
        " \t ",                                 // 6: blanks only
        InstLine(4001, "pierb", -1),            // 7: instance 1
        "end",                                  // 8
        "cars",                                 // 9: skipped whole, however its lines look
        "1, 2, 3",                              // 10
        "inst",                                 // 11: inside cars: no section opens here
        "End",                                  // 12
        "stray line outside any section",       // 13
        "inst",                                 // 14: a second inst section continues the count
        InstLine(4002, "pierc", 0),             // 15: instance 2
        InstLine(4003, "lod_pier", -1),         // 16: instance 3
        "end",                                  // 17
    });
    const TextIpl ipl = ReadTextIpl("a.ipl", "a.ipl", text, findings);
    EXPECT_EQ(findings, std::vector<Finding>{});
    ASSERT_EQ(ipl.instances.size(), 4u);
    // Lines count from 1 and include blanks, comments and skipped sections, so that a finding's
    // number matches what an editor shows.
    const std::int64_t lines[] = {3, 7, 15, 16};
    const char* ids[] = {"4000", "4001", "4002", "4003"};
    const char* models[] = {"pier", "pierb", "pierc", "lod_pier"};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ipl.instances[i].line, lines[i]);
        // The ID is kept as the text of its field, separate from the number in numbers.model_id.
        EXPECT_EQ(ipl.instances[i].id, ids[i]);
        EXPECT_EQ(ipl.instances[i].model, models[i]);
    }
    EXPECT_EQ(ipl.name, "a.ipl");
}

TEST(TextIpl, LodsIndexTheWholeFileAndFindingsComeInLineOrder) {
    std::vector<Finding> findings;
    // Line endings of every kind; the LOD of line 2 is only known to be
    // out of range once the section has ended.
    const std::string text = "inst\n" + InstLine(1, "a", 3) + "\r" + "1, b, 0\r\n" +
                             InstLine(3, "c", 1) + "\nend\n";
    // Place and name differ in case here to show which of the two each part of a finding uses.
    const TextIpl ipl = ReadTextIpl("x.ipl", "X.IPL", text, findings);
    EXPECT_EQ(ipl.instances.size(), 3u);
    EXPECT_EQ(findings, (std::vector<Finding>{
                            {"x.ipl", FindingAt::Line, 2, "LOD 3 is past the 3 instances of X.IPL"},
                            {"x.ipl", FindingAt::Line, 3, "An instance line has 11 fields, this one has 3"},
                        }));
}

TEST(TextIpl, KeepsTheNumbersTheGameReads) {
    std::vector<Finding> findings;
    const TextIpl ipl = ReadTextIpl("a.ipl", "a.ipl",
                                    TextFile({"inst",
                                              "11025.2, pier, 0, -1105.25.2, 3e1, 7x, 0, 0, 0, 1, 0",
                                              "4013, pierb, 0, 1, 2, 3, 0, 0, 0, w, -1", "end"}),
                                    findings);
    ASSERT_EQ(ipl.instances.size(), 2u);
    // The line of the "inst" that opens the section, counted from 1.
    EXPECT_EQ(ipl.inst_opened_at, 1);
    const TextInstance& read = ipl.instances[0];
    // Warnings do not make a line unread: this one has three, for its ID, position x and position
    // z.
    EXPECT_TRUE(read.read);
    EXPECT_EQ(read.numbers.model_id, 11025);
    // These three values are exact in a float, so plain equality is enough. 3e1 is a whole number
    // to the reader and gives no warning.
    EXPECT_EQ(read.numbers.position, (std::array<float, 3>{-1105.25f, 30.0f, 7.0f}));
    EXPECT_EQ(read.numbers.lod, 0);
    // A field without a number leaves the whole line unread.
    EXPECT_FALSE(ipl.instances[1].read);
    EXPECT_EQ(findings.size(), 4u);
}

// If the mark stayed part of the first line, that line would not be the keyword "inst", and no
// instance would be found. Both readers are tried, as each takes the raw text.
TEST(TextIpl, AByteOrderMarkIsReadAsIfAbsent) {
    // An editor may save the file in UTF-8 with a mark before "inst".
    const std::string text = TextFile({"inst", InstLine(1, "a", 1), InstLine(2, "b", 5), "end"});
    const struct {
        const char* name;
        std::string prefix;
    } rows[] = {{"without", ""}, {"with a byte-order mark", "\xEF\xBB\xBF"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<Finding> findings;
        const TextIpl ipl = ReadTextIpl("a.ipl", "a.ipl", row.prefix + text, findings);
        ASSERT_EQ(ipl.instances.size(), 2u);
        // The mark adds no line of its own, so numbers stay the same with and without it.
        EXPECT_EQ(ipl.instances[0].line, 2);
        EXPECT_EQ(ipl.instances[0].id, "1");
        EXPECT_EQ(findings, (std::vector<Finding>{
                                {"a.ipl", FindingAt::Line, 3, "LOD 5 is past the 2 instances of a.ipl"},
                            }));
        // The same text read as a stream listing. Its LODs index another file, so the reader only
        // returns them with their line numbers, and LOD 5, a finding above, is none here.
        // CheckLodLinks is where such LODs are held against the text IPL.
        std::vector<Finding> stream_findings;
        const std::vector<InstanceLod> lods = ReadStreamText("a_stream0.txt", row.prefix + text, stream_findings);
        ASSERT_EQ(lods.size(), 2u);
        EXPECT_EQ(lods[1].number, 3);
        EXPECT_EQ(lods[1].lod, 5);
        EXPECT_EQ(stream_findings, std::vector<Finding>{});
    }
}

// The last text has a NUL inside, so its length of 11 is given; without it the string would end at
// the NUL. The literal is split after \0 because a digit right behind it would be read as part of
// the octal escape. Its "1, a" must give neither an instance nor a finding about missing fields.
TEST(TextIpl, AFileWithoutInstancesHasNone) {
    for (const std::string& text : {std::string(), TextFile({"cull", "1 2 3", "end"}),
                                    TextFile({"inst", "end"}), std::string("inst\0" "1, a\r\n", 11)}) {
        SCOPED_TRACE(text);
        std::vector<Finding> findings;
        EXPECT_TRUE(ReadTextIpl("a.ipl", "a.ipl", text, findings).instances.empty());
        EXPECT_EQ(findings, std::vector<Finding>{});
    }
}

}  // namespace
}  // namespace velmora::check
