/*
 * Checks that JoinLines puts CR LF after each line and leaves the bytes of the lines alone, and
 * that SplitLines undoes it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// Every line ends with CR LF, the last too; lines keep their bytes.
struct JoinRow {
    const char* name;
    Lines lines;
    std::string joined;
};

void PrintTo(const JoinRow& row, std::ostream* os) { *os << row.name; }

class JoinLinesRows : public ::testing::TestWithParam<JoinRow> {};

TEST_P(JoinLinesRows, EveryLineEndsWithCrLf) { EXPECT_EQ(JoinLines(GetParam().lines), GetParam().joined); }

// No lines and one empty line must stay distinct: the first gives no bytes, the second a single CR
// LF.
INSTANTIATE_TEST_SUITE_P(
    JoinLines, JoinLinesRows,
    ::testing::Values(JoinRow{"TwoLines", {"a", "b"}, "a\r\nb\r\n"},
                      JoinRow{"Sections", {"inst", "end", "cars", "end"}, "inst\r\nend\r\ncars\r\nend\r\n"},
                      JoinRow{"NoLinesGiveNoBytes", {}, ""},
                      JoinRow{"OneEmptyLine", {""}, "\r\n"},
                      JoinRow{"BlanksEmptyLinesAndHighBytes", {" a\t", "", "\xff"}, " a\t\r\n\r\n\xff\r\n"}),
    velmora::testing::RowName());

TEST(JoinLines, SplitLinesReadsItBack) {
    // The final CR LF must not come back as a fifth, empty line, and the blanks around "x, y" must
    // survive.
    const Lines lines{"inst", "  x, y ", "", "end"};
    EXPECT_EQ(SplitLines(JoinLines(lines)), lines);
}

}  // namespace
}  // namespace velmora
