#pragma once

// A list model over velmora::Lines, so a listing of a million lines is one
// shared buffer and a view that asks only for the rows it paints.

#include <QAbstractListModel>

#include "lines.h"

namespace velmora {

class ListingModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Every row is this many pixels high, as the lists are designed.
    static constexpr int kRowHeight = 13;

    explicit ListingModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const Lines& lines() const noexcept { return lines_; }

    // Changes the lines between a model reset's begin and end. The end comes
    // also when the change fails partway, so views show the lines made
    // before the failure.
    class Change {
    public:
        explicit Change(ListingModel& model);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

        Lines& lines() noexcept { return model_.lines_; }

    private:
        ListingModel& model_;
    };

private:
    Lines lines_;
};

}  // namespace velmora
