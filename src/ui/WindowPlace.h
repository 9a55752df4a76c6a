#pragma once

// Places top-level windows by their outer corner, frame included, as the
// user sees them. Until a window is first shown it has no frame, and a
// window manager may then put the client area where the outer corner was
// asked for; so each place is applied again as soon as the window manager
// has framed the window (its first exposure). Where nothing frames the
// windows, outer corner and client corner are one.

#include <QPoint>

class QWidget;

namespace velmora {

// The window's outer top-left corner at `corner` (screen pixels).
void PlaceFrameAt(QWidget& window, const QPoint& corner);

// A dialog about to be shown: once framed, the window, frame included,
// stands in the middle of its screen's available area.
void CentreOnScreen(QWidget& window);

}  // namespace velmora
