#pragma once

// What the mouse does on the map beyond the view's own picking, while the
// map edits a game folder: the folder's points beneath are picked too (a
// click, Shift+click to add, Shift+drag a rectangle) and marked over the
// map; Ctrl+drag moves the selection, drawn where it would go until the
// button is let go. It watches the view's events and paints on a
// see-through layer of its own over the view, so the view keeps its job.
//
//   click on a folder point (no point of the open file there) -> that point alone
//   Shift+click                                              -> added to what was selected
//   Ctrl+drag by (120, 0) pixels at 2 pixels a unit           -> MoveBy(60, 0)

#include <cstdint>
#include <optional>
#include <vector>

#include <QPoint>
#include <QPointF>
#include <QWidget>

namespace velmora {

class MapView;

class MapEditGestures : public QWidget {
    Q_OBJECT
public:
    explicit MapEditGestures(MapView& view);

    // Off: the view picks its own points alone and nothing is moved.
    void SetEditing(bool editing);
    // The folder's points selected (indices into the view's MapFolder), ascending.
    const std::vector<std::uint32_t>& FolderSelection() const noexcept { return folder_selection_; }
    void SetFolderSelection(std::vector<std::uint32_t> points);
    // The world point the mouse was last over, for Paste.
    std::optional<QPointF> Pointer() const noexcept { return pointer_; }

    // After the view said the user picked (its SelectionChosen): picks the
    // folder's points the same gesture names, and with Shift adds both to
    // what was selected before.
    void PickedOnView();

signals:
    // Ctrl+drag let go: the selection is to move by this many units.
    void MoveBy(double x, double y);
    void FolderSelectionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<std::uint32_t> FolderPointsIn(const QRectF& pixels) const;

    MapView& view_;
    bool editing_ = false;
    std::vector<std::uint32_t> folder_selection_;
    // The last press: where, with Shift, and what was selected then.
    QPoint press_, last_release_;
    bool shift_ = false;
    std::vector<std::uint32_t> open_before_, folder_before_;
    // Ctrl+drag under way: how far, in pixels.
    bool moving_ = false;
    QPoint moved_;
    std::optional<QPointF> pointer_;
};

}  // namespace velmora
