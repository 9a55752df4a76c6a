#include "WindowPlace.h"

#include <functional>
#include <utility>

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>

namespace velmora {

namespace {

// Runs `place` when the window is next exposed, if a window manager has put
// a frame around it by then, and goes away.
class PlaceOnExposure : public QObject {
    Q_OBJECT
public:
    PlaceOnExposure(QWindow& window, std::function<void()> place)
        : QObject(&window), place_(std::move(place)) {
        // The place asked for last is the one that holds.
        for (PlaceOnExposure* earlier : window.findChildren<PlaceOnExposure*>(Qt::FindDirectChildrenOnly))
            if (earlier != this) earlier->Drop();
        window.installEventFilter(this);
    }

    void Drop() {
        parent()->removeEventFilter(this);
        deleteLater();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed()) {
            Drop();
            if (!window->frameMargins().isNull()) place_();
        }
        return false;
    }

private:
    std::function<void()> place_;
};

// Applies `place` once the frame exists, if the window is not on the screen
// yet.
void PlaceWhenFramed(QWidget& window, const std::function<void()>& place) {
    if (window.isVisible()) return;
    window.winId();  // the window system's window, to watch its exposure
    if (QWindow* handle = window.windowHandle()) new PlaceOnExposure(*handle, place);
}

}  // namespace

void PlaceFrameAt(QWidget& window, const QPoint& corner) {
    const auto place = [&window, corner] {
        // pos() is the outer corner once Qt knows the frame.
        if (window.pos() != corner) window.move(corner);
    };
    place();
    PlaceWhenFramed(window, place);
}

void CentreOnScreen(QWidget& window) {
    // A dialog centres itself when shown, but without knowing its frame; a
    // move before that would keep it from taking its final size into account.
    PlaceWhenFramed(window, [&window] {
        const QScreen* screen = window.screen();
        if (!screen) return;
        const QRect frame = window.frameGeometry();
        const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, frame.size(),
                                                  screen->availableGeometry());
        if (frame.topLeft() != centred.topLeft()) window.move(centred.topLeft());
    });
}

}  // namespace velmora

#include "WindowPlace.moc"
