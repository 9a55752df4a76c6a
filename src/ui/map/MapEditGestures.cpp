/*
 * The layer lets the mouse through and instead filters the view's events before the view handles
 * them. A press records its place, the Shift state and both selections; for an ordinary pick the
 * event goes on to the view, and PickedOnView afterwards works from that record. A Ctrl+drag is
 * kept from the view and ends in MoveBy, so whoever receives that signal does the actual move.
 */
#include "MapEditGestures.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <QMouseEvent>
#include <QPainter>

#include "MapView.h"

namespace velmora {

namespace {

constexpr int kClickReach = 3;  // a press let go this close is a click

// Both inputs must be ascending, as set_union requires; {1, 4} and {4, 7} give {1, 4, 7},
// ascending again and without the duplicate.
std::vector<std::uint32_t> Union(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
    std::vector<std::uint32_t> both;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

}  // namespace

MapEditGestures::MapEditGestures(MapView& view) : QWidget(&view), view_(view) {
    setObjectName(QStringLiteral("KarteAuswahlOrdner1"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(view.rect());
    view.installEventFilter(this);
    // Marks are worked out from world places at each paint, so a changed view needs a repaint to
    // keep them on their points.
    connect(&view, &MapView::ViewChanged, this, [this] { update(); });
}

void MapEditGestures::SetEditing(bool editing) {
    editing_ = editing;
    moving_ = false;
    if (!editing) SetFolderSelection({});
}

void MapEditGestures::SetFolderSelection(std::vector<std::uint32_t> points) {
    // The signal below goes out even when the points are the same as before, so a slot that sets
    // the selection again without a check would loop.
    folder_selection_ = std::move(points);
    update();
    emit FolderSelectionChanged();
}

std::vector<std::uint32_t> MapEditGestures::FolderPointsIn(const QRectF& pixels) const {
    std::vector<std::uint32_t> inside;
    const MapFolder* folder = view_.Folder();
    if (!folder) return inside;
    // A drag to the left or upwards gives a negative width or height, which normalized() turns
    // round.
    const QRectF r = pixels.normalized();
    // Counting upwards keeps the result ascending, as Union needs it.
    for (std::uint32_t i = 0; i < folder->points.size(); ++i) {
        if (!view_.IsFaintShown(i)) continue;
        if (r.contains(view_.ToScreen(folder->points.x[i], folder->points.y[i]))) inside.push_back(i);
    }
    return inside;
}

void MapEditGestures::PickedOnView() {
    if (!editing_) return;
    // A press let go farther off picked with Shift is the view's rectangle:
    // the folder's points in it, in place of those selected.
    if ((last_release_ - press_).manhattanLength() > kClickReach) {
        SetFolderSelection(FolderPointsIn(QRectF(press_, last_release_)));
        return;
    }
    // A click: the open file's point, else a folder point beneath.
    std::vector<std::uint32_t> open, folder;
    // The open file's point wins over a folder point at the same place. A click on neither leaves
    // both lists empty, which clears both selections unless Shift is held.
    if (const std::optional<std::size_t> hit = view_.PointAt(press_))
        open.push_back(static_cast<std::uint32_t>(*hit));
    else if (const std::optional<std::size_t> beneath = view_.FaintPointAt(press_))
        folder.push_back(static_cast<std::uint32_t>(*beneath));
    if (shift_) {
        // The selections from before the press are used because the view may have changed its own
        // by now. With {2} selected, Shift+click on 5 gives {2, 5}; on 2 again it stays {2}, as
        // Shift never takes a point away.
        open = Union(open_before_, open);
        folder = Union(folder_before_, folder);
    }
    if (open != view_.Selection()) view_.SetSelection(std::move(open), false);
    SetFolderSelection(std::move(folder));
}

bool MapEditGestures::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &view_) return false;
    switch (event->type()) {
        case QEvent::Resize:
            setGeometry(view_.rect());
            break;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            press_ = mouse->position().toPoint();
            shift_ = mouse->modifiers() & Qt::ShiftModifier;
            // Has to be taken before the event goes on, while the view's selection is still the
            // old one.
            open_before_ = view_.Selection();
            folder_before_ = folder_selection_;
            const bool selected = !view_.Selection().empty() || !folder_selection_.empty();
            // With nothing selected there is nothing to drag, so a Ctrl press then goes to the
            // view like any other.
            if (editing_ && (mouse->modifiers() & Qt::ControlModifier) && selected) {
                moving_ = true;
                moved_ = QPoint();
                return true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            pointer_ = view_.ToWorld(mouse->position());
            if (!moving_) break;
            // The view doesn't get this event during a drag, so its signal is sent on its behalf.
            emit view_.PointerMoved(pointer_);
            moved_ = mouse->position().toPoint() - press_;
            update();
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) break;
            // Stored for ordinary picks too, since PickedOnView measures from it whether the
            // gesture was a click or a rectangle.
            last_release_ = mouse->position().toPoint();
            if (!moving_) break;
            moving_ = false;
            const QPoint by = last_release_ - press_;
            update();
            // A drag by (2, 1) pixels has length 3 and moves nothing. Screen y grows downwards, so
            // its sign is turned: 120 pixels right and 40 up at scale 2 gives MoveBy(60, 20).
            if (by.manhattanLength() > kClickReach)
                emit MoveBy(by.x() / view_.Scale(), -by.y() / view_.Scale());
            return true;
        }
        default:
            break;
    }
    return false;
}

void MapEditGestures::paintEvent(QPaintEvent* /*event*/) {
    const MapFolder* folder = view_.Folder();
    const bool folder_marks = folder && !folder_selection_.empty();
    if (!folder_marks && !moving_) return;
    QPainter painter(this);
    painter.setBrush(Qt::NoBrush);
    const auto mark = [&](float x, float y, QPoint shift) {
        const QPointF at = view_.ToScreen(x, y) + shift;
        // The margin keeps marks whose centre lies just outside the layer but whose edge still
        // reaches into it.
        if (!rect().adjusted(-8, -8, 8, 8).contains(at.toPoint())) return;
        painter.drawRect(QRectF(std::floor(at.x()) - 3, std::floor(at.y()) - 3, 7, 7));
    };
    painter.setPen(QPen(kSelectionColour, 2));
    if (folder_marks)
        for (const std::uint32_t i : folder_selection_)
            if (i < folder->points.size() && view_.IsFaintShown(i)) mark(folder->points.x[i], folder->points.y[i], {});
    if (!moving_) return;
    // Where the selection would go, dashed.
    painter.setPen(QPen(kSelectionColour, 1, Qt::DashLine));
    const MapPoints& own = view_.Points();
    for (const std::uint32_t i : view_.Selection())
        if (view_.IsShown(i)) mark(own.PlaceX(i), own.PlaceY(i), moved_);
    // The selection holds bare indices, so each is checked against the folder the view has now.
    if (folder)
        for (const std::uint32_t i : folder_selection_)
            if (i < folder->points.size()) mark(folder->points.x[i], folder->points.y[i], moved_);
}

}  // namespace velmora
