// The game's way of reading its text files: lines, comments, sections, fields.

#include "ipl/game_text.h"
#include "support/row_name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A copy of one section that owns its text, so it can be compared with a literal and printed. A
// failing row shows it in the form inst@1..3 {2:1, a|}.
struct SectionSeen {
    std::string keyword;
    // Line numbers start at 1 and count every line of the text, including comments and blank
    // lines.
    std::int64_t opened_at;
    // Stays 0 when the text ends before the section is closed.
    std::int64_t closed_at;
    std::vector<std::pair<std::int64_t, std::string>> lines;
    friend bool operator==(const SectionSeen&, const SectionSeen&) = default;
    friend std::ostream& operator<<(std::ostream& os, const SectionSeen& s) {
        os << s.keyword << "@" << s.opened_at << ".." << s.closed_at << " {";
        for (const auto& [n, t] : s.lines) os << n << ":" << t << "|";
        return os << "}";
    }
};

std::vector<SectionSeen> Sections(std::string_view text) {
    // The keywords are given in lower case, yet a line "INST" opens a section too, and the result
    // keeps the spelling found in the text. Sections with other names, such as pick, must not
    // appear.
    constexpr std::string_view kKeywords[] = {"inst", "cars", "cull"};
    std::vector<SectionSeen> seen;
    for (const GameSection& s : ReadGameSections(text, kKeywords)) {
        // The reference stays valid through the inner loop because seen does not grow again until
        // the next section.
        SectionSeen& out = seen.emplace_back(
            SectionSeen{std::string(s.keyword), s.opened_at, s.closed_at, {}});
        for (const GameLine& l : s.lines) out.lines.emplace_back(l.number, std::string(l.text));
    }
    return seen;
}

struct SectionRow {
    const char* name;
    // A string, so that the row testing a NUL can hold the bytes after it; its literal needs the s
    // suffix, or the text would be cut there.
    std::string text;
    std::vector<SectionSeen> sections;
};

void PrintTo(const SectionRow& row, std::ostream* os) { *os << row.name; }

class GameSections : public ::testing::TestWithParam<SectionRow> {};

TEST_P(GameSections, AreReadAsTheGameReadsThem) {
    EXPECT_EQ(Sections(GetParam().text), GetParam().sections);
}

using namespace std::string_literals;

const SectionRow kSectionRows[] = {
    {"OneSectionLf", "inst\n1, a\nend\n", {{"inst", 1, 3, {{2, "1, a"}}}}},
    {"CrLfAndTrailingBlanks", "INST  \r\n 1, a \r\nend\t\r\n", {{"INST", 1, 3, {{2, "1, a"}}}}},
    {"ByteOrderMark", "\xEF\xBB\xBFinst\n1\nend\n", {{"inst", 1, 3, {{2, "1"}}}}},
    {"ByteOrderMarkOnlyAtTheStart", "x\n\xEF\xBB\xBFinst\n1\nend\n", {}},
    {"CommentsAndBlanksSkipped", "# top\ninst\n\n  # lod\n \t \n1\nend", {{"inst", 2, 7, {{6, "1"}}}}},
    {"UnknownSectionSkippedToItsEnd", "pick\n1\nend\ncull\n2\nend\n", {{"cull", 4, 6, {{5, "2"}}}}},
    {"StrayLinesOutsideSkipped", "hello\n1, 2\ninst\nend\n", {{"inst", 3, 4, {}}}},
    {"KeywordAfterComma", "cars,\nend", {{"cars", 1, 2, {}}}},
    {"KeywordWithMoreIsNoKeyword", "inst x\n1\nend\n", {}},
    {"SectionsInAnyOrder", "cars\nc\nend\ninst\ni\nend\n", {{"cars", 1, 3, {{2, "c"}}}, {"inst", 4, 6, {{5, "i"}}}}},
    {"NeverClosed", "inst\n1\n2", {{"inst", 1, 0, {{2, "1"}, {3, "2"}}}}},
    {"EndsAtNul", "inst\n1\nend\0inst\n2\nend"s, {{"inst", 1, 3, {{2, "1"}}}}},
    {"LoneCrEndsALine", "inst\r1\rend\n", {{"inst", 1, 3, {{2, "1"}}}}},
    {"Empty", "", {}},
};

INSTANTIATE_TEST_SUITE_P(GameText, GameSections, ::testing::ValuesIn(kSectionRows),
                         velmora::testing::RowName());

TEST(GameText, FieldsAreSeparatedByCommasAndBlanks) {
    // Unlike the FieldList rules, commas in a row leave no empty field between them, and a quote
    // is an ordinary character, so a quoted name with a blank becomes two fields.
    const std::pair<const char*, std::vector<std::string_view>> rows[] = {
        {"4012, pier ,0\t1", {"4012", "pier", "0", "1"}},
        {"a,,b", {"a", "b"}},
        {",a,", {"a"}},
        {"\"my pier\", 0", {"\"my", "pier\"", "0"}},
        {"", {}},
    };
    for (const auto& [line, fields] : rows) {
        SCOPED_TRACE(line);
        EXPECT_EQ(GameFields(line), fields);
        std::string_view first_two[2];
        // The return value counts all the fields, even those that do not fit: the first row gives
        // 4 although there are only two slots.
        EXPECT_EQ(SplitGameFields(line, first_two), fields.size());
        for (std::size_t i = 0; i < std::min<std::size_t>(2, fields.size()); ++i)
            EXPECT_EQ(first_two[i], fields[i]);
    }
}

TEST(GameText, LinesCountEveryLineOfTheFile) {
    GameLineReader reader("a\r\r\n# c\r\n  b  \n");
    GameLine line;
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line.number, 1);
    EXPECT_EQ(line.text, "a");
    ASSERT_TRUE(reader.Next(line));
    EXPECT_EQ(line.number, 4);
    EXPECT_EQ(line.text, "b");
    EXPECT_FALSE(reader.Next(line));
}

}  // namespace
}  // namespace velmora
