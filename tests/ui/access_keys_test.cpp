/*
 * Runs lists of sibling captions through WithAccessKeys, compares the marks with those expected,
 * then strips them with WithoutAccessKey and expects the original captions back.
 */
#include <QStringList>
#include <gtest/gtest.h>

#include "AccessKeys.h"
#include "qt_printers.h"

namespace velmora {
namespace {

// The order within a row matters, since earlier captions claim their letters first: "Ab" takes A
// and "ba" takes B, so "AB" finds both gone and must stay unmarked.
TEST(WithAccessKeys, GivesEachCaptionItsFirstLetterThatNoSiblingBeforeItTook) {
    struct Row {
        const char* name;
        QStringList captions;
        QStringList marked;
    };
    // clang-format off
    const Row rows[] = {
        {"first letters",         {"File", "Extra", "Help"},         {"&File", "&Extra", "&Help"}},
        {"taken letter skipped",  {"Save", "Show"},                  {"&Save", "S&how"}},
        {"case ignored",          {"Exit", "extra"},                 {"&Exit", "e&xtra"}},
        {"blanks and marks skipped", {"... : x"},                    {"... : &x"}},
        {"digits count",          {"1 more", "12"},                  {"&1 more", "1&2"}},
        {"letters beyond ASCII",  {"Öffnen", "öde"},                 {"&Öffnen", "ö&de"}},
        {"no letter left",        {"Ab", "ba", "AB"},                {"&Ab", "&ba", "AB"}},
        {"ampersand doubled",     {"R&D", "D&R"},                    {"&R&&D", "&D&&R"}},
        {"empty caption",         {"", "a"},                         {"", "&a"}},
        {"no captions",           {},                                {}},
    };
    // clang-format on
    for (const Row& row : rows) {
        // The rows share one test, so a failure names its row only through this trace.
        SCOPED_TRACE(row.name);
        const QStringList marked = WithAccessKeys(row.captions);
        EXPECT_EQ(marked, row.marked);
        // The way back must drop the single mark but turn a doubled ampersand into one: "&R&&D"
        // becomes "R&D" again.
        QStringList unmarked;
        for (const QString& caption : marked) unmarked << WithoutAccessKey(caption);
        EXPECT_EQ(unmarked, row.captions);
    }
}

}  // namespace
}  // namespace velmora
