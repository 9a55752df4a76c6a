#pragma once

// A list model over velmora::Lines, so a listing of a million lines is one
// shared buffer and a view that asks only for the rows it paints.

#include <QAbstractListModel>

#include "ipl/lines.h"

namespace velmora {

class ListingModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Every row is this many pixels high, as the lists are designed.
    static constexpr int kRowHeight = 13;

    explicit ListingModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    // As the base's, without asking rowCount() and columnCount() each time:
    // the view asks for every row's index when a listing is shown.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Lines& lines() const noexcept { return lines_; }

    // Shows `lines` in place of the current ones, telling the views with a
    // model reset.
    void Replace(Lines&& lines);

private:
    Lines lines_;
};

}  // namespace velmora
