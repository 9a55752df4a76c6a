/*
 * Paints a read-only text held as lines of bytes and lets the user move about in it, with a caret
 * and an anchor whose span is the selection. Keys and mouse events are turned into a place in the
 * text, which MoveCaret stores, scrolls into sight and repaints. The scroll bar's value is the
 * index of the top line, so painting and hit testing work in whole rows. A new text, height or
 * font has to be followed by UpdateScrollRange, since the bar's range depends on all three.
 */
#include "TextView.h"

#include <algorithm>
#include <climits>

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>

namespace velmora {

namespace {

// Room between the view's left edge and the rows' text.
constexpr int kMargin = 2;

// Characters a double click takes together: everything but blanks and the
// commas between a line's fields.
bool InWord(QChar c) { return !c.isSpace() && c != u','; }

}  // namespace

TextView::TextView(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    verticalScrollBar()->setSingleStep(1);
    UpdateScrollRange();
}

TextView::~TextView() = default;

// The swap leaves the old text in the caller's object. Caret and anchor index into lines_, so they
// go back to the start together with it.
void TextView::SetLines(Lines&& lines) {
    std::swap(lines_, lines);
    caret_ = anchor_ = Place{};
    sideways_ = 0;
    goal_x_ = -1;
    UpdateScrollRange();
    verticalScrollBar()->setValue(0);
    // Asked for outright, because a bar that already stood at 0 reports no change and so causes no
    // repaint.
    viewport()->update();
}

void TextView::Clear() { SetLines(Lines{}); }

// The line must exist. Columns are held to this limit, so on a line of 70000 bytes the caret stops
// at 65536.
std::size_t TextView::LineLength(std::size_t line) const {
    return std::min(lines_[line].size(), kShownLineLength);
}

// Latin-1 makes one QChar of each byte, so an index into this string is also a column and a byte
// offset in the line.
QString TextView::LineText(std::size_t line) const {
    const std::string_view text = lines_[line];
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(LineLength(line)));
}

void TextView::LayOut(std::size_t line, QTextLayout& layout) const {
    layout.setText(LineText(line));
    layout.setFont(font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine row = layout.createLine();
    // With wrapping off this one row takes the whole line, which is why callers read only
    // lineAt(0).
    if (row.isValid()) row.setLineWidth(INT_MAX / 4);
    layout.endLayout();
}

int TextView::XOf(const Place& place) const {
    if (place.line >= lines_.size()) return 0;
    QTextLayout layout;
    LayOut(place.line, layout);
    if (layout.lineCount() == 0) return 0;
    return qRound(layout.lineAt(0).cursorToX(static_cast<int>(place.column)));
}

TextView::Place TextView::PlaceAt(const QPoint& point) const {
    if (lines_.empty()) return {};
    const long long row = point.y() < 0 ? -1 : point.y() / RowHeight();
    const long long line = static_cast<long long>(FirstVisibleLine()) + row;
    Place place;
    const long long last = static_cast<long long>(lines_.size()) - 1;
    place.line = static_cast<std::size_t>(std::clamp<long long>(line, 0, last));
    QTextLayout layout;
    LayOut(place.line, layout);
    if (layout.lineCount() == 0) return place;
    // Undoes the offset paintEvent draws with: at a sideways shift of 100, view x 50 is x 148 of
    // the line.
    const int x = point.x() - kMargin + sideways_;
    place.column = static_cast<std::size_t>(
        std::max(0, layout.lineAt(0).xToCursor(x, QTextLine::CursorBetweenCharacters)));
    place.column = std::min(place.column, LineLength(place.line));
    return place;
}

TextView::Place TextView::End() const {
    if (lines_.empty()) return {};
    return {lines_.size() - 1, LineLength(lines_.size() - 1)};
}

// At least 1, because other methods divide by it.
int TextView::RowHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

// Rounded down, so a row cut off at the bottom does not count. The minimum of 1 keeps the page
// keys moving in a view lower than one row.
int TextView::VisibleRows() const { return std::max(1, viewport()->height() / RowHeight()); }

std::size_t TextView::FirstVisibleLine() const {
    return static_cast<std::size_t>(std::max(0, verticalScrollBar()->value()));
}

// The highest value puts the last line in the bottom row: 100 lines with 30 rows give 0 to 70. A
// text that fits gives 0 to 0, and the bar hides.
void TextView::UpdateScrollRange() {
    const int rows = VisibleRows();
    const std::size_t count = lines_.size();
    // The bar counts in int, so a larger line count is capped.
    const int beyond = count > static_cast<std::size_t>(rows)
                           ? static_cast<int>(std::min<std::size_t>(count - rows, INT_MAX))
                           : 0;
    verticalScrollBar()->setRange(0, beyond);
    verticalScrollBar()->setPageStep(rows);
}

// In text order, whichever way the selection was made: anchor {5, 3} and caret {2, 7} give {2, 7}
// first. The references from minmax are copied into the returned pair.
std::pair<TextView::Place, TextView::Place> TextView::Selection() const {
    return std::minmax(caret_, anchor_);
}

QString TextView::SelectedText() const {
    const auto [from, to] = Selection();
    QString text;
    for (std::size_t line = from.line; line <= to.line && line < lines_.size(); ++line) {
        const std::size_t begin = line == from.line ? from.column : 0;
        const std::size_t end = line == to.line ? to.column : LineLength(line);
        // Added before the length check, so an empty line inside the selection still keeps its
        // line break.
        if (line != from.line) text += u'\n';
        const std::string_view bytes = lines_[line];
        if (end > begin)
            text += QString::fromLatin1(bytes.data() + begin, static_cast<qsizetype>(end - begin));
    }
    return text;
}

void TextView::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().brush(QPalette::Base));
    painter.setPen(palette().color(QPalette::Text));
    const auto [from, to] = Selection();
    const bool selecting = from != to;
    QTextCharFormat selected;
    selected.setBackground(palette().brush(QPalette::Highlight));
    selected.setForeground(palette().brush(QPalette::HighlightedText));

    const int height = RowHeight();
    const std::size_t first = FirstVisibleLine();
    // One row more than fits whole, for the one cut off at the bottom: 100 pixels with rows of 16
    // paint 7 rows.
    const int rows = viewport()->height() / height + 1;
    for (int row = 0; row < rows; ++row) {
        const std::size_t line = first + static_cast<std::size_t>(row);
        if (line >= lines_.size()) break;
        QTextLayout layout;
        LayOut(line, layout);
        QList<QTextLayout::FormatRange> ranges;
        if (selecting && line >= from.line && line <= to.line) {
            const std::size_t begin = line == from.line ? from.column : 0;
            const std::size_t end = line == to.line ? to.column : LineLength(line);
            // An empty line within the selection gets no range and so shows no highlight.
            if (end > begin)
                ranges.append({static_cast<int>(begin), static_cast<int>(end - begin), selected});
        }
        const QPointF at(kMargin - sideways_, row * height);
        layout.draw(&painter, at, ranges);
        if (line == caret_.line && hasFocus() && caret_on_)
            layout.drawCursor(&painter, at, static_cast<int>(caret_.column), 1);
    }
    // An empty text still shows where the caret is.
    if (lines_.empty() && hasFocus() && caret_on_)
        painter.fillRect(QRect(kMargin, 0, 1, height), palette().color(QPalette::Text));
}

// The step over a line's end counts as one character. The empty check comes first because
// LineLength needs an existing line.
TextView::Place TextView::NextChar(Place from) const {
    if (lines_.empty()) return from;
    if (from.column < LineLength(from.line)) return {from.line, from.column + 1};
    if (from.line + 1 < lines_.size()) return {from.line + 1, 0};
    return from;
}

TextView::Place TextView::PreviousChar(Place from) const {
    if (from.column > 0) return {from.line, from.column - 1};
    if (from.line > 0) return {from.line - 1, LineLength(from.line - 1)};
    return from;
}

// In "ab, cd" column 0 leads to 4, past the word and the blanks and commas after it. Without a
// further word it stops at the line's end, and the next call goes on to the following line.
TextView::Place TextView::NextWord(Place from) const {
    if (lines_.empty()) return from;
    if (from.column >= LineLength(from.line)) return NextChar(from);
    const QString text = LineText(from.line);
    qsizetype at = static_cast<qsizetype>(from.column);
    // To the start of the next word, as text boxes do.
    while (at < text.size() && InWord(text[at])) ++at;
    while (at < text.size() && !InWord(text[at])) ++at;
    return {from.line, static_cast<std::size_t>(at)};
}

// The mirror of NextWord: in "ab, cd" column 6 leads to 4, and 4 leads to 0.
TextView::Place TextView::PreviousWord(Place from) const {
    if (from.column == 0) return PreviousChar(from);
    const QString text = LineText(from.line);
    qsizetype at = static_cast<qsizetype>(from.column);
    while (at > 0 && !InWord(text[at - 1])) --at;
    while (at > 0 && InWord(text[at - 1])) --at;
    return {from.line, static_cast<std::size_t>(at)};
}

// The line must exist. The goal is measured from the caret before it moves and then kept, so going
// down through a short line and on to a long one returns to the old x instead of staying at the
// short line's end.
TextView::Place TextView::OnLineAtGoal(std::size_t line) {
    if (goal_x_ < 0) goal_x_ = XOf(caret_);
    Place place{line, 0};
    QTextLayout layout;
    LayOut(line, layout);
    if (layout.lineCount() > 0)
        place.column = static_cast<std::size_t>(
            std::max(0, layout.lineAt(0).xToCursor(goal_x_, QTextLine::CursorBetweenCharacters)));
    place.column = std::min(place.column, LineLength(line));
    return place;
}

// More than a lookup: the page keys also scroll the view, and the goal x may be set or dropped.
// For a key that moves nothing, `to`, `extend` and the goal stay as they were.
bool TextView::PlaceForKey(const QKeyEvent& event, Place& to, bool& extend) {
    using Key = QKeySequence::StandardKey;
    // Tests a move and its selecting twin together, so both share one branch below and differ only
    // in `extend`.
    const auto is = [&](Key move, Key select) {
        if (event.matches(move)) {
            extend = false;
            return true;
        }
        if (event.matches(select)) {
            extend = true;
            return true;
        }
        return false;
    };
    const std::size_t last = lines_.empty() ? 0 : lines_.size() - 1;
    const std::size_t page = static_cast<std::size_t>(VisibleRows());
    bool keeps_goal = false;
    if (is(Key::MoveToNextChar, Key::SelectNextChar)) {
        to = NextChar(caret_);
    } else if (is(Key::MoveToPreviousChar, Key::SelectPreviousChar)) {
        to = PreviousChar(caret_);
    } else if (is(Key::MoveToNextWord, Key::SelectNextWord)) {
        to = NextWord(caret_);
    } else if (is(Key::MoveToPreviousWord, Key::SelectPreviousWord)) {
        to = PreviousWord(caret_);
    } else if (is(Key::MoveToStartOfLine, Key::SelectStartOfLine)) {
        to = {caret_.line, 0};
    } else if (is(Key::MoveToEndOfLine, Key::SelectEndOfLine)) {
        to = {caret_.line, lines_.empty() ? 0 : LineLength(caret_.line)};
    } else if (is(Key::MoveToStartOfDocument, Key::SelectStartOfDocument)) {
        to = {};
    } else if (is(Key::MoveToEndOfDocument, Key::SelectEndOfDocument)) {
        to = End();
    } else if (is(Key::MoveToNextLine, Key::SelectNextLine)) {
        keeps_goal = true;
        to = lines_.empty() ? caret_ : OnLineAtGoal(std::min(caret_.line + 1, last));
    } else if (is(Key::MoveToPreviousLine, Key::SelectPreviousLine)) {
        keeps_goal = true;
        to = lines_.empty() ? caret_ : OnLineAtGoal(caret_.line > 0 ? caret_.line - 1 : 0);
    } else if (is(Key::MoveToNextPage, Key::SelectNextPage)) {
        keeps_goal = true;
        // The view moves by a page too, so the caret keeps its row.
        verticalScrollBar()->setValue(verticalScrollBar()->value() + static_cast<int>(page));
        to = lines_.empty() ? caret_ : OnLineAtGoal(std::min(caret_.line + page, last));
    } else if (is(Key::MoveToPreviousPage, Key::SelectPreviousPage)) {
        keeps_goal = true;
        verticalScrollBar()->setValue(verticalScrollBar()->value() - static_cast<int>(page));
        to = lines_.empty() ? caret_ : OnLineAtGoal(caret_.line > page ? caret_.line - page : 0);
    } else {
        return false;
    }
    // After any other move the next vertical one measures the goal afresh from the new caret.
    if (!keeps_goal) goal_x_ = -1;
    return true;
}

void TextView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        const QString text = SelectedText();
        // With nothing selected, the clipboard keeps what it held.
        if (!text.isEmpty()) QApplication::clipboard()->setText(text);
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        // The anchor goes to the start first; the extending move then leaves it there and takes
        // the caret to the end.
        anchor_ = {};
        MoveCaret(End(), true);
        return;
    }
    Place to;
    bool extend = false;
    if (PlaceForKey(*event, to, extend)) {
        MoveCaret(to, extend);
        return;
    }
    // Read-only: every other key is left to the window (Esc, Tab, shortcuts).
    event->ignore();
}

// The caret is stored before ShowCaret, which scrolls to it. Without `extend` the anchor follows,
// which empties the selection.
void TextView::MoveCaret(const Place& to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = caret_;
    ShowCaret();
    viewport()->update();
}

void TextView::ShowCaret() {
    // Up and down to the caret's line ...
    const std::size_t first = FirstVisibleLine();
    const std::size_t rows = static_cast<std::size_t>(VisibleRows());
    if (caret_.line < first)
        verticalScrollBar()->setValue(static_cast<int>(caret_.line));
    else if (caret_.line >= first + rows)
        verticalScrollBar()->setValue(static_cast<int>(caret_.line - rows + 1));
    // ... and sideways to its place, with some of the line beside it in sight.
    const int x = XOf(caret_);
    const int width = std::max(1, viewport()->width() - 2 * kMargin);
    // A quarter of the width stays beside the caret, so the view does not shift at every
    // character. At width 400 and shift 0, x 450 gives a shift of 150, and the caret shows 300
    // pixels in.
    if (x < sideways_)
        sideways_ = std::max(0, x - width / 4);
    else if (x > sideways_ + width - 1)
        sideways_ = x - width + width / 4;
    // The caret shows at once after a move, then blinks.
    caret_on_ = true;
    // Restarted so the caret stays on for a full interval. Without focus the timer is not running
    // and is left stopped.
    if (blink_.isActive()) blink_.start(QApplication::cursorFlashTime() / 2, this);
}

// With Shift the old anchor stays, so the selection runs from there to the click.
void TextView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    goal_x_ = -1;
    MoveCaret(PlaceAt(event->position().toPoint()), event->modifiers().testFlag(Qt::ShiftModifier));
}

// The anchor stays where the press put it. A drag beyond the view scrolls through ShowCaret, one
// step for each move event.
void TextView::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton)) return;
    goal_x_ = -1;
    MoveCaret(PlaceAt(event->position().toPoint()), true);
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
    // The selection was made while the button was down.
    event->accept();
}

// Grows both ways from the click: in "ab, cd" a click at column 5 selects 4 to 6. Between a comma
// and a blank nothing is selected.
void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || lines_.empty()) return;
    const Place at = PlaceAt(event->position().toPoint());
    const QString text = LineText(at.line);
    qsizetype begin = static_cast<qsizetype>(at.column);
    qsizetype end = begin;
    while (begin > 0 && InWord(text[begin - 1])) --begin;
    while (end < text.size() && InWord(text[end])) ++end;
    anchor_ = {at.line, static_cast<std::size_t>(begin)};
    MoveCaret({at.line, static_cast<std::size_t>(end)}, true);
}

// Showing or hiding the vertical bar changes only the viewport's width, so the resize that follows
// finds the same row count and this settles.
void TextView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void TextView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    caret_on_ = true;
    // A flash time of 0 or less means no blinking; the caret then stays on.
    if (QApplication::cursorFlashTime() > 0) blink_.start(QApplication::cursorFlashTime() / 2, this);
    viewport()->update();
}

// The repaint removes the caret, since paintEvent draws it only with focus; the selection stays
// visible.
void TextView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

void TextView::timerEvent(QTimerEvent* event) {
    // Timers other than the blink go to the base class.
    if (event->timerId() != blink_.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    caret_on_ = !caret_on_;
    viewport()->update();
}

void TextView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // Another font changes the row height, and with it how many rows fit.
    if (event->type() == QEvent::FontChange) UpdateScrollRange();
}

// The bar moves in lines, not pixels, so the rows are painted anew from the new top line.
void TextView::scrollContentsBy(int /*dx*/, int /*dy*/) { viewport()->update(); }

}  // namespace velmora
