#include "WindowPlace.h"

#include <functional>
#include <utility>

#include <QEvent>
#include <QMargins>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace velmora {

namespace {

// Runs `place` once a window manager has put a frame around the window,
// and goes away. The frame is looked for from the window's next exposure
// on, for a while: some window managers say how wide it is only after the
// window is first on the screen. Where nothing frames the window, nothing
// is done.
class PlaceOnExposure : public QObject {
    Q_OBJECT
public:
    PlaceOnExposure(QWindow& window, std::function<void()> place)
        : QObject(&window), window_(window), place_(std::move(place)) {
        // The place asked for last is the one that holds.
        for (PlaceOnExposure* earlier : window.findChildren<PlaceOnExposure*>(Qt::FindDirectChildrenOnly))
            if (earlier != this) earlier->Drop();
        window.installEventFilter(this);
        connect(&retry_, &QTimer::timeout, this, &PlaceOnExposure::TryPlace);
    }

    void Drop() {
        window_.removeEventFilter(this);
        retry_.stop();
        deleteLater();
    }

    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_.isExposed()) {
            if (!retry_.isActive()) retry_.start(kRetryMilliseconds);
            TryPlace();
        }
        return false;
    }

private:
    static constexpr int kRetryMilliseconds = 50;
    static constexpr int kRetries = 40;

    void TryPlace() {
        if (!window_.frameMargins().isNull()) {
            Drop();
            place_();
        } else if (++tries_ > kRetries) {
            Drop();
        }
    }

    QWindow& window_;
    std::function<void()> place_;
    QTimer retry_;
    int tries_ = 0;
};

// The frame's widths as the window system says them now: none before a
// window manager has framed the window.
QMargins FrameOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// Places the client area inside `frame` so the outer corner is at `corner`.
// Counted here rather than left to move(), whose idea of the frame may be
// older than the window system's.
void PutClientArea(QWidget& window, const QPoint& corner, const QMargins& frame) {
    const QPoint client = corner + QPoint(frame.left(), frame.top());
    if (window.geometry().topLeft() != client) window.setGeometry(QRect(client, window.size()));
}

// Applies `place` once the frame exists, if the window is not on the screen
// yet.
void PlaceWhenFramed(QWidget& window, const std::function<void()>& place) {
    if (window.isVisible()) return;
    window.winId();  // the window system's window, to watch its exposure
    if (QWindow* handle = window.windowHandle()) new PlaceOnExposure(*handle, place);
}

}  // namespace

void PlaceFrameAt(QWidget& window, const QPoint& corner) {
    // Now by Qt's own idea of the frame (the outer corner where it knows
    // one), then once more by the window system's.
    window.move(corner);
    PlaceWhenFramed(window, [&window, corner] { PutClientArea(window, corner, FrameOf(window)); });
}

void CentreOnScreen(QWidget& window) {
    // A dialog centres itself when shown, but without knowing its frame; a
    // move before that would keep it from taking its final size into account.
    PlaceWhenFramed(window, [&window] {
        const QScreen* screen = window.screen();
        if (!screen) return;
        const QMargins frame = FrameOf(window);
        const QSize outer = window.size().grownBy(frame);
        const QRect centred =
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, outer, screen->availableGeometry());
        PutClientArea(window, centred.topLeft(), frame);
    });
}

}  // namespace velmora

#include "WindowPlace.moc"
