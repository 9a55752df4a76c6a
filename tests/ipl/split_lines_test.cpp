/*
 * Pins down how SplitLines cuts a text into lines: CR LF, a lone CR and a lone LF each end a line,
 * a NUL ends the whole text, and a line keeps at most 4096 bytes. Short inputs run as rows of one
 * parameterised test, while long lines and reads past the end have tests of their own. The last
 * test holds SplitLinesInPlace to the same result as SplitLines.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

using namespace std::string_literals;

struct SplitLinesCase {
    const char* name;
    // A std::string rather than a char pointer, so that a row's text can carry bytes after a NUL.
    std::string text;
    std::vector<std::string> lines;
};

void PrintTo(const SplitLinesCase& c, std::ostream* os) { *os << c.name; }

class SplitLinesTable : public ::testing::TestWithParam<SplitLinesCase> {};

TEST_P(SplitLinesTable, GivesTheLines) {
    const SplitLinesCase& c = GetParam();
    EXPECT_EQ(SplitLines(c.text).to_vector(), c.lines);
}

// A break closes a line instead of separating two, so "\r\n" gives one empty line and "" gives
// none. The NUL rows need the s suffix: without it the string would already stop at the NUL. The
// split literals keep the "b" out of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitLinesTable,
    ::testing::Values(SplitLinesCase{"CrLf", "inst\r\nend\r\n", {"inst", "end"}},
                      SplitLinesCase{"NoBreakAtEnd", "inst\r\nend", {"inst", "end"}},
                      SplitLinesCase{"LfCrIsTwoBreaks", "a\n\rb", {"a", "", "b"}},
                      SplitLinesCase{"LoneCrAndLoneLf", "a\rb\nc", {"a", "b", "c"}},
                      SplitLinesCase{"CrCrLfIsTwoBreaks", "a\r\r\nb", {"a", "", "b"}},
                      SplitLinesCase{"Empty", "", {}}, SplitLinesCase{"OneCrLfAlone", "\r\n", {""}},
                      SplitLinesCase{"OneCrAlone", "\r", {""}},
                      SplitLinesCase{"OneLfAlone", "\n", {""}},
                      SplitLinesCase{"TwoBreaks", "\r\n\r\n", {"", ""}},
                      SplitLinesCase{"EmptyLinesInside", "a\n\n\nb\n", {"a", "", "", "b"}},
                      SplitLinesCase{"NulEndsTheText", "inst\0\r\nend"s, {"inst"}},
                      SplitLinesCase{"NulFirst", "\0inst\r\n"s, {}},
                      SplitLinesCase{"NothingTrimmed", "  a \t\r\n\tb  ", {"  a \t", "\tb  "}},
                      SplitLinesCase{"OtherControlBytesStay",
                                     "a\x0b\x0c"
                                     "b\x1a\r\n\x7f\xff",
                                     {"a\x0b\x0c"
                                      "b\x1a",
                                      "\x7f\xff"}}),
    velmora::testing::RowName());

TEST(SplitLines, ReadingBeyondTheLastLineGivesTheEmptyText) {
    const Lines lines = SplitLines("inst\r\nend\r\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(SplitLines("")[0], "");
}

TEST(SplitLines, LongLineIsCutAndTheRestIsLost) {
    const std::string long_line(5000, 'x');
    const Lines lines = SplitLines("a\r\n" + long_line + "\r\nnext\r\n");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(4096, 'x'));
    EXPECT_EQ(lines[2], "next");
}

TEST(SplitLines, LineOfExactly4096BytesStaysWhole) {
    const std::string line(4096, 'y');
    const Lines lines = SplitLines(line + "\n" + line + "z");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], line);
    EXPECT_EQ(lines[1], line);  // the 4097th byte dropped, no line of its own
}

TEST(SplitLines, LongLastLineWithoutBreak) {
    const Lines lines = SplitLines(std::string(4097, 'q'));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), kMaxLineLength);
}

TEST(SplitLines, NulInsideALongLine) {
    std::string text(5000, 'x');
    // The NUL comes before the 4096-byte cut, and the 4899 bytes after it give no second line.
    text[100] = '\0';
    const Lines lines = SplitLines(text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(100, 'x'));
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

TEST(SplitLinesInPlace, GivesTheSameLinesAsACopy) {
    // Breaks of every kind, an empty line, a cut long line and a NUL.
    std::string text = "inst\r\n\n" + std::string(5000, 'x') + "\r" + std::string(4096, 'y') +
                       "\n\rend";
    // The explicit length keeps the leading NUL; appended as a plain literal, this would add
    // nothing.
    text += std::string("\0after", 6);
    const Lines copied = SplitLines(text);
    EXPECT_EQ(SplitLinesInPlace(text), copied);
    // Equality alone would pass if both functions erred alike, so the lines are also spelled out.
    EXPECT_EQ(copied.to_vector(),
              (std::vector<std::string>{"inst", "", std::string(4096, 'x'), std::string(4096, 'y'),
                                        "", "end"}));
}

}  // namespace
}  // namespace velmora
