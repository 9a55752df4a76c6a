// The converting window's text box as a user meets it: keys, mouse, wheel,
// copying, and a text far longer than the view.

#include <string>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "TextView.h"
#include "qt_printers.h"

namespace velmora {

// Failing checks print a place as line:column.
void PrintTo(const TextView::Place& place, std::ostream* out) {
    *out << place.line << ':' << place.column;
}

namespace {

using Place = TextView::Place;

// Each test starts with a fresh, active view of 30 short lines in a box too low for them all, so
// scrolling has something to do. The checks run against fixed text, and a change to the lines
// changes the expected places below.
class TextViewTest : public ::testing::Test {
protected:
    TextViewTest() {
        // A pixel size, not a point size, keeps the glyph size independent of the screen's DPI.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(9);
        view_.setFont(font);
        view_.resize(200, 100);
        view_.SetLines(Lines(FixtureLines()));
        view_.show();
        view_.activateWindow();
        // Key events need an active, focused window. EXPECT is used because ASSERT returns from
        // the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&view_));
        view_.setFocus();
    }

    // "inst", a record line, an empty line, then rows 3 to 29.
    static Lines FixtureLines() {
        // After the first three lines, the number in a row's text is its line index. The last line
        // is "row 29", six characters, so the end of the text is 29:6.
        Lines lines{"inst", "3000, dummy, 0, 1.5", ""};
        for (int i = 3; i < 30; ++i) lines.push_back("row " + std::to_string(i));
        return lines;
    }

    void Press(const std::vector<QKeySequence>& keys) {
        for (const QKeySequence& key : keys) QTest::keySequence(&view_, key);
    }

    // The middle of row `row` of the view, `x` pixels from its left edge.
    QPoint InRow(int row, int x = 1) const { return {x, row * view_.RowHeight() + view_.RowHeight() / 2}; }

    TextView view_;
};

TEST_F(TextViewTest, KeysMoveTheCaretAndShiftSelects) {
    using K = QKeySequence;
    // One case: keys pressed from the start of the text, then the caret and selection they must
    // leave. In "up and down keep the column" the caret goes 0:2, 1:2, 2:0 on the empty line, then
    // back to 0:2, so the wanted column must outlive the shorter line.
    struct Row {
        const char* name;
        std::vector<QKeySequence> keys;
        // Columns count characters from 0. In "3000, dummy, 0, 1.5" the word "dummy" starts at 6,
        // and "1.5" at 16 counts as one word; the line ends at 19.
        Place caret;
        const char* selected;
    };
    // clang-format off
    const Row rows[] = {
        {"right",                        {K(Qt::Key_Right)},                                 {0, 1},  ""},
        {"right at a line end",          {K(Qt::Key_End), K(Qt::Key_Right)},                 {1, 0},  ""},
        {"left at a line start",         {K(Qt::Key_Down), K(Qt::Key_Left)},                 {0, 4},  ""},
        {"left at the very start",       {K(Qt::Key_Left)},                                  {0, 0},  ""},
        {"up and down keep the column",  {K(Qt::Key_Right), K(Qt::Key_Right), K(Qt::Key_Down), K(Qt::Key_Down),
                                          K(Qt::Key_Up), K(Qt::Key_Up)},                     {0, 2},  ""},
        {"down onto an empty line",      {K(Qt::Key_End), K(Qt::Key_Down), K(Qt::Key_Down)}, {2, 0},  ""},
        {"ctrl end",                     {K(Qt::CTRL | Qt::Key_End)},                        {29, 6}, ""},
        {"ctrl home back",               {K(Qt::CTRL | Qt::Key_End), K(Qt::CTRL | Qt::Key_Home)}, {0, 0}, ""},
        {"ctrl right to the next word",  {K(Qt::Key_Down), K(Qt::CTRL | Qt::Key_Right)},     {1, 6},  ""},
        {"ctrl left to a word start",    {K(Qt::Key_Down), K(Qt::Key_End), K(Qt::CTRL | Qt::Key_Left)}, {1, 16}, ""},
        {"shift right selects",          {K(Qt::SHIFT | Qt::Key_Right), K(Qt::SHIFT | Qt::Key_Right)}, {0, 2}, "in"},
        {"shift end selects the line",   {K(Qt::Key_Down), K(Qt::SHIFT | Qt::Key_End)},      {1, 19}, "3000, dummy, 0, 1.5"},
        {"shift down takes the break",   {K(Qt::Key_Right), K(Qt::SHIFT | Qt::Key_Down), K(Qt::SHIFT | Qt::Key_Down)},
                                                                                             {2, 0},  "nst\n3000, dummy, 0, 1.5\n"},
        {"a plain move drops the selection", {K(Qt::SHIFT | Qt::Key_Right), K(Qt::Key_Right)}, {0, 2}, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // All cases share one view, so each first goes back to 0:0 without Shift, which also drops
        // the selection the case before it left.
        Press({QKeySequence(Qt::CTRL | Qt::Key_Home)});
        ASSERT_EQ(view_.caret(), Place{});
        Press(row.keys);
        EXPECT_EQ(view_.caret(), row.caret);
        EXPECT_EQ(view_.SelectedText(), QString::fromLatin1(row.selected));
    }
}

TEST_F(TextViewTest, CtrlASelectsEverythingAndCtrlCCopiesIt) {
    Press({QKeySequence(Qt::CTRL | Qt::Key_A), QKeySequence(Qt::CTRL | Qt::Key_C)});
    QStringList all;
    // The expected text is built from the fixture's lines again, not read from the view. Breaks
    // stand between lines only, so none follows "row 29".
    for (const std::string& line : FixtureLines().to_vector()) all << QString::fromStdString(line);
    EXPECT_EQ(view_.SelectedText(), all.join(u'\n'));
    EXPECT_EQ(QApplication::clipboard()->text(), all.join(u'\n'));
}

TEST_F(TextViewTest, PagesAndTheWheelScrollTheRows) {
    const int page = view_.VisibleRows();
    ASSERT_GT(page, 3);
    ASSERT_LT(page, 20);
    QTest::keyClick(&view_, Qt::Key_PageDown);
    EXPECT_EQ(view_.caret().line, static_cast<std::size_t>(page));
    EXPECT_EQ(view_.FirstVisibleLine(), static_cast<std::size_t>(page));
    QTest::keyClick(&view_, Qt::Key_PageUp);
    EXPECT_EQ(view_.caret().line, 0u);
    EXPECT_EQ(view_.FirstVisibleLine(), 0u);

    // One notch of the wheel: three rows, the caret stays.
    QWheelEvent notch(InRow(1), view_.viewport()->mapToGlobal(InRow(1)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // The angle of -120 is one notch towards the user, which scrolls down. sendEvent() delivers it
    // before returning, so the checks can follow at once.
    QApplication::sendEvent(view_.viewport(), &notch);
    EXPECT_EQ(view_.FirstVisibleLine(), 3u);
    EXPECT_EQ(view_.caret().line, 0u);
    // Ctrl+End: the last line in the bottom row.
    QTest::keyClick(&view_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view_.FirstVisibleLine(), 30u - page);
}

TEST_F(TextViewTest, TheRowsFollowTheCaretSideways) {
    std::string wide(300, 'x');
    wide += "tail";  // appended: g++ 12 takes the inlined + for a copy out of bounds
    view_.SetLines(Lines{"short", wide});
    QTest::keyClick(&view_, Qt::Key_Down);
    QTest::keyClick(&view_, Qt::Key_End);
    // 300 times "x" and the four letters of "tail" put the line's end at column 304.
    EXPECT_EQ(view_.caret(), (Place{1, 304}));
    // The rows' left edge shows the line's end, far beyond what fits.
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, InRow(1));
    // The click lands one pixel from the left edge. Without sideways scrolling it would give
    // column 0; a high column shows that the hit test counts the scrolled part too.
    EXPECT_GT(view_.caret().column, 250u);
    QTest::keyClick(&view_, Qt::Key_Home);
    // Home has brought the rows back, so the same pixel now means column 0.
    QTest::mouseClick(view_.viewport(), Qt::LeftButton, {}, InRow(1));
    EXPECT_EQ(view_.caret(), (Place{1, 0}));
    // No scroll bar for it, as designed.
    EXPECT_EQ(view_.horizontalScrollBar()->maximum(), 0);
}

TEST_F(TextViewTest, TheMouseSetsTheCaretDragsASelectionAndDoubleClickTakesAWord) {
    // The viewport of a scroll area receives the mouse, so events go there and not to the view
    // itself. Nothing has scrolled, so row n shows line n.
    QWidget* rows = view_.viewport();
    QTest::mouseClick(rows, Qt::LeftButton, {}, InRow(1));
    EXPECT_EQ(view_.caret(), (Place{1, 0}));
    QTest::mousePress(rows, Qt::LeftButton, {}, InRow(1));
    QTest::mouseMove(rows, InRow(3));
    QTest::mouseRelease(rows, Qt::LeftButton, {}, InRow(3));
    EXPECT_EQ(view_.SelectedText(), QStringLiteral("3000, dummy, 0, 1.5\n\n"));
    // Shift and a click stretch the selection.
    QTest::mouseClick(rows, Qt::LeftButton, Qt::ShiftModifier, InRow(4));
    EXPECT_EQ(view_.SelectedText(), QStringLiteral("3000, dummy, 0, 1.5\n\nrow 3\n"));

    // Measured in the view's own font, this x falls inside "dummy" whatever font the machine puts
    // in for Arial. The comma after the word must stay out of the selection.
    const int in_dummy = 2 + view_.fontMetrics().horizontalAdvance(QStringLiteral("3000, du"));
    QTest::mouseDClick(rows, Qt::LeftButton, {}, InRow(1, in_dummy));
    EXPECT_EQ(view_.SelectedText(), QStringLiteral("dummy"));
}

TEST_F(TextViewTest, AMillionLinesScrollToTheirEnd) {
    Lines many;
    many.reserve(1000000, 8000000);
    for (int i = 0; i < 1000000; ++i) many.push_back("line " + std::to_string(i));
    view_.SetLines(std::move(many));
    QTest::keyClick(&view_, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(view_.caret(), (Place{999999, 11}));
    EXPECT_EQ(view_.FirstVisibleLine(), 1000000u - view_.VisibleRows());
    // The scroll bar counts lines, not pixels, so its maximum equals the first visible line at the
    // end of the text.
    EXPECT_EQ(view_.verticalScrollBar()->maximum(), 1000000 - view_.VisibleRows());
}

}  // namespace
}  // namespace velmora
