#include <gtest/gtest.h>

#include <string>

#include "ipl/text_rules.h"

namespace velmora {
namespace {

TEST(JoinLines, EveryLineEndsWithCrLfTheLastToo) {
    EXPECT_EQ(JoinLines(Lines{"a", "b"}), "a\r\nb\r\n");
    EXPECT_EQ(JoinLines(Lines{"inst", "end", "cars", "end"}), "inst\r\nend\r\ncars\r\nend\r\n");
}

TEST(JoinLines, EmptyListGivesNoBytes) { EXPECT_EQ(JoinLines(Lines{}), ""); }

TEST(JoinLines, EmptyLinesAndBytesStayAsTheyAre) {
    EXPECT_EQ(JoinLines(Lines{""}), "\r\n");
    EXPECT_EQ(JoinLines(Lines{" a\t", "", "\xff"}), " a\t\r\n\r\n\xff\r\n");
}

TEST(JoinLines, SplitLinesReadsItBack) {
    const Lines lines{"inst", "  x, y ", "", "end"};
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

}  // namespace
}  // namespace velmora
