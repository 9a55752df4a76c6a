#include "ListingView.h"

namespace velmora {

ListingView::ListingView(QWidget* parent) : QListView(parent) {
    setLayoutMode(Batched);
    setBatchSize(kRowsLaidOutAtOnce);
}

void ListingView::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A row without a place would not be scrolled to at all.
    if (index.isValid() && !visualRect(index).isValid()) LayOutEveryRow();
    QListView::scrollTo(index, hint);
}

QModelIndex ListingView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The list's own moves (End among them) go only as far as its rows have
    // places.
    if (model() != nullptr) {
        const int rows = model()->rowCount(rootIndex());
        if (rows > 0 && !visualRect(model()->index(rows - 1, modelColumn(), rootIndex())).isValid())
            LayOutEveryRow();
    }
    return QListView::moveCursor(action, modifiers);
}

void ListingView::LayOutEveryRow() {
    setLayoutMode(SinglePass);
    doItemsLayout();
    setLayoutMode(Batched);
}

}  // namespace velmora
