#pragma once

// A list of a listing's lines that shows its first rows at once: the rows
// are laid out in batches, the first before the list paints and the rest
// between later events, so Open does not wait for a million rows' places.
// Scrolling to a row that has no place yet, or moving the current row by
// the keyboard, lays out the rest first.

#include <QListView>

namespace velmora {

class ListingView : public QListView {
public:
    // Rows laid out a batch at a time: few enough that each batch is a
    // moment, enough that the events between them cost little.
    static constexpr int kRowsLaidOutAtOnce = 32768;

    explicit ListingView(QWidget* parent = nullptr);

    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void LayOutEveryRow();
};

}  // namespace velmora
