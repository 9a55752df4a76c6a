#pragma once

// A read-only view of the lines of a text, as a multi-line text box without
// word wrap shows them: one row per line, a vertical scroll bar and no
// horizontal one (the rows follow the caret sideways instead), a caret and a
// selection moved with the mouse and the keyboard (arrows, Home/End,
// Ctrl+Home/End, Page Up/Down, Shift to select, Ctrl+A), Ctrl+C to copy, and
// the wheel. Only the rows in sight are laid out and painted, so a text of a
// million lines shows at once. Each byte is one character (Latin-1).
//
// A line longer than kShownLineLength characters shows only its start: laying
// out a line of many megabytes for every paint would stop the program.

#include <cstddef>
#include <utility>

#include <QAbstractScrollArea>
#include <QBasicTimer>

#include "ipl/lines.h"

class QTextLayout;

namespace velmora {

class TextView : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr std::size_t kShownLineLength = 65536;

    // A place between two characters: a line and the characters before it
    // on that line.
    struct Place {
        std::size_t line = 0;
        std::size_t column = 0;
        friend bool operator==(const Place& a, const Place& b) {
            return a.line == b.line && a.column == b.column;
        }
        friend bool operator<(const Place& a, const Place& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        }
    };

    explicit TextView(QWidget* parent = nullptr);
    ~TextView() override;

    // Shows `lines` in place of the text: the caret at the start, nothing
    // selected, scrolled to the top and to the left.
    void SetLines(Lines&& lines);
    void Clear();
    const Lines& lines() const noexcept { return lines_; }

    Place caret() const noexcept { return caret_; }
    // The selected characters, lines joined by "\n"; empty when none are.
    QString SelectedText() const;

    // The line in the top row.
    std::size_t FirstVisibleLine() const;
    // The rows that fit wholly in the view, and the height of one.
    int VisibleRows() const;
    int RowHeight() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    std::size_t LineLength(std::size_t line) const;
    QString LineText(std::size_t line) const;
    // One row laid out, its x counted from the start of the line.
    void LayOut(std::size_t line, QTextLayout& layout) const;
    int XOf(const Place& place) const;
    Place PlaceAt(const QPoint& point) const;
    Place End() const;
    // The place a key moves the caret to; false for a key that moves nothing.
    bool PlaceForKey(const QKeyEvent& event, Place& to, bool& extend);
    Place NextChar(Place from) const;
    Place PreviousChar(Place from) const;
    Place NextWord(Place from) const;
    Place PreviousWord(Place from) const;
    Place OnLineAtGoal(std::size_t line);
    void MoveCaret(const Place& to, bool extend);
    void ShowCaret();
    void UpdateScrollRange();
    std::pair<Place, Place> Selection() const;

    Lines lines_;
    Place caret_;
    Place anchor_;
    int sideways_ = 0;
    // Up, Down and the page keys keep the caret near this x; -1 until one of
    // them is used after another move.
    int goal_x_ = -1;
    bool caret_on_ = true;
    QBasicTimer blink_;
};

}  // namespace velmora
