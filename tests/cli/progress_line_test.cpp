// The companion's one line of progress: its text, and that it is shown only
// on a terminal and leaves nothing behind.

#include "progress_line.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace velmora::cli {
namespace {

TEST(ProgressLine, TextSaysHowFarInItsUnit) {
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    // The percentage is cut, not rounded: 120 of 870 is 13.79 and shows as 13%. A total of 0
    // counts as complete, so 0 of 0 gives 100% and not a division by zero.
    const struct {
        std::uint64_t done, total;
        ProgressUnit unit;
        const char* text;
    } rows[] = {
        {0, 870 * kMiB, ProgressUnit::Bytes, "0 of 870 MiB (0%)"},
        {120 * kMiB, 870 * kMiB, ProgressUnit::Bytes, "120 of 870 MiB (13%)"},
        {870 * kMiB, 870 * kMiB, ProgressUnit::Bytes, "870 of 870 MiB (100%)"},
        {0, 0, ProgressUnit::Bytes, "0 of 0 MiB (100%)"},
        {120, 620, ProgressUnit::Files, "120 of 620 files (19%)"},
        {620, 620, ProgressUnit::Files, "620 of 620 files (100%)"},
        {0, 0, ProgressUnit::Files, "0 of 0 files (100%)"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ProgressText(row.done, row.total, row.unit), row.text);
    }
}

// Returns everything a ProgressLine put into a temporary file. The inner block ends the line's
// life before the rewind, so what it writes on destruction is read back too.
std::string Written(bool terminal) {
    std::FILE* err = std::tmpfile();
    {
        ProgressLine line(err, terminal, "gta", ProgressUnit::Files);
        // An empty callback is skipped, so a line that offers none passes through here without
        // output.
        if (const WorkProgress progress = line.Callback()) {
            EXPECT_TRUE(progress(1, 3));
            EXPECT_TRUE(progress(3, 3));
        }
    }
    std::rewind(err);
    std::string text;
    for (int c; (c = std::fgetc(err)) != EOF;) text += static_cast<char>(c);
    std::fclose(err);
    return text;
}

TEST(ProgressLine, ShownInPlaceOnATerminalAndClearedAtTheEnd) {
    // The 24 blanks are the length of "gta: 3 of 3 files (100%)", the last text shown; fewer would
    // leave its tail on the screen.
    EXPECT_EQ(Written(true), "\rgta: 1 of 3 files (33%)\rgta: 3 of 3 files (100%)\r" +
                                 std::string(24, ' ') + "\r");
    EXPECT_EQ(Written(false), "");
}

}  // namespace
}  // namespace velmora::cli
