// The map's input: the window system's events routed to the view's moves,
// picking and the tooltip.

#include <cmath>
#include <utility>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include "MapView.h"

namespace velmora {

namespace {

// A drag shorter than this is a click.
constexpr int kDragStart = 4;

}  // namespace

void MapView::resizeEvent(QResizeEvent* /*event*/) {
    // A view the user has not moved since it was fitted stays fitted: the
    // window opens fitted whatever size the window system gives it.
    if (fitted_) {
        Fit();
        return;
    }
    MapTransform view = View();
    view.ClampScale();
    view_ = view;
    layer_stale_ = true;
}

void MapView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) ZoomBy(std::pow(kMapZoomStep, notches), event->position());
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press_ = last_ = event->position().toPoint();
    drag_ = event->modifiers() & Qt::ShiftModifier ? Drag::Band : Drag::Pending;
    band_ = QRect(press_, press_);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit PointerMoved(ToWorld(event->position()));
    if (drag_ == Drag::Pending && (at - press_).manhattanLength() >= kDragStart) drag_ = Drag::Pan;
    if (drag_ == Drag::Pan) {
        PanBy(at - last_);
    } else if (drag_ == Drag::Band) {
        band_ = QRect(press_, at);
        update();
    }
    last_ = at;
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Drag drag = std::exchange(drag_, Drag::None);
    if (drag == Drag::Pending) {
        const std::optional<std::size_t> hit = PointAt(event->position());
        std::vector<std::uint32_t> picked;
        if (hit) picked.push_back(static_cast<std::uint32_t>(*hit));
        SetSelection(std::move(picked), false);
        emit SelectionChosen();
    } else if (drag == Drag::Band) {
        SetSelection(PointsIn(QRectF(band_.normalized())), false);
        emit SelectionChosen();
    }
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    const double step_x = width() / 8.0, step_y = height() / 8.0;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomBy(kMapZoomStep, middle);
            break;
        case Qt::Key_Minus:
            ZoomBy(1.0 / kMapZoomStep, middle);
            break;
        case Qt::Key_Left:
            PanBy(QPointF(step_x, 0));
            break;
        case Qt::Key_Right:
            PanBy(QPointF(-step_x, 0));
            break;
        case Qt::Key_Up:
            PanBy(QPointF(0, step_y));
            break;
        case Qt::Key_Down:
            PanBy(QPointF(0, -step_y));
            break;
        case Qt::Key_Home:
            Fit();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MapView::leaveEvent(QEvent* event) {
    emit PointerMoved(std::nullopt);
    QWidget::leaveEvent(event);
}

bool MapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void MapView::showEvent(QShowEvent* event) {
    // The map is looked at beside the listing, whose window is the active
    // one: its tooltips show all the same.
    window()->setAttribute(Qt::WA_AlwaysShowToolTips);
    QWidget::showEvent(event);
}

}  // namespace velmora
