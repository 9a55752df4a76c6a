#include "ListingModel.h"

#include <utility>

#include <QSize>

namespace velmora {

ListingModel::ListingModel(QObject* parent) : QAbstractListModel(parent) {}

int ListingModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    return static_cast<int>(lines_.size());
}

QModelIndex ListingModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || column != 0 || row < 0 || static_cast<std::size_t>(row) >= lines_.size()) return {};
    return createIndex(row, 0);
}

QVariant ListingModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= lines_.size())
        return {};
    switch (role) {
        case Qt::DisplayRole: {
            // One character per byte: the listing is 8-bit text.
            const std::string_view line = lines_[static_cast<std::size_t>(index.row())];
            return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
        }
        case Qt::SizeHintRole:
            // The width is the view's: rows are cut at its edge, never scrolled sideways.
            return QSize(1, kRowHeight);
        default:
            return {};
    }
}

void ListingModel::Replace(Lines&& lines) {
    beginResetModel();
    std::swap(lines_, lines);
    endResetModel();
}

}  // namespace velmora
