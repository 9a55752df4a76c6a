/*
 * Runs a table of texts through BoxLines and compares the lines with those written beside them.
 * The result then goes through CutForConverter, and whichever lines the Converter would end up
 * with must equal what SplitLines makes of the same text.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BoxLines.h"
#include "ipl/text_rules.h"

namespace velmora {
namespace {

// The box shows each line whole; the Converter reads the same lines as
// SplitLines makes them, cut to kMaxLineLength.
TEST(BoxLines, BreakTheTextAsSplitLinesDoesButKeepLongLinesWhole) {
    // Longer than the cut, so this line tells whole and cut apart.
    const std::string long_line(5000, 'x');
    struct Row {
        const char* name;
        // A std::string, since a zero byte would end a plain literal early: the rows holding one
        // give their length, such as 9 for a, CR, LF, b, zero, c, CR, LF, d.
        std::string text;
        std::vector<std::string> shown;
    };
    // clang-format off
    const Row rows[] = {
        {"CR LF",                     "inst\r\nend\r\n",         {"inst", "end"}},
        {"lone CR and lone LF",       "a\rb\nc",                 {"a", "b", "c"}},
        {"LF CR is two breaks",       "a\n\rb",                  {"a", "", "b"}},
        {"blank lines kept",          "a\r\n\r\n\r\nb\r\n",      {"a", "", "", "b"}},
        {"empty last piece no line",  "a\r",                     {"a"}},
        {"no break at the end",       "a\r\nb",                  {"a", "b"}},
        {"text ends at a zero byte",  std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {"zero byte first",           std::string("\0a", 2),     {}},
        {"empty",                     "",                        {}},
        {"only a break",              "\r\n",                    {""}},
        {"bytes above ASCII",         "\xE4\xF6\r\n\xFF",        {"\xE4\xF6", "\xFF"}},
        {"a line longer than read",   "inst\r\n" + long_line + "\r\nend", {"inst", long_line, "end"}},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const Lines shown = BoxLines(row.text);
        EXPECT_EQ(shown.to_vector(), row.shown);
        const std::optional<Lines> cut = CutForConverter(shown);
        // No value means that nothing had to be cut and the shown lines serve as they are; here
        // that holds for the rows without the long line.
        EXPECT_EQ(cut.has_value(), row.text.find(long_line) != std::string::npos);
        EXPECT_EQ((cut ? *cut : shown).to_vector(), SplitLines(row.text).to_vector());
    }
}

}  // namespace
}  // namespace velmora
