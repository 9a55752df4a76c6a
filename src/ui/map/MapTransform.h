#pragma once

// The map's view transform: `scale` pixels a world unit, `centre` the world
// point in the middle of a `width` × `height` widget, north (+Y) up.
//
//   scale 0.1, centre (0, 0), 600 × 400:  world (1000, 500) -> pixel (400, 150)
//                                          pixel (0, 0)      -> world (-3000, 2000)
//
// A value: the widget fills in its size and keeps the scale and centre.

#include <QPointF>

#include "desk/map_points.h"

namespace velmora {

// How far in the view goes, in pixels a unit, and one step of the wheel or
// of + and -.
inline constexpr double kMapMaxScale = 64.0;
inline constexpr double kMapZoomStep = 1.25;

struct MapTransform {
    double scale = 0.1;
    QPointF centre;
    int width = 0;
    int height = 0;

    QPointF ToScreen(double x, double y) const noexcept {
        return {width / 2.0 + (x - centre.x()) * scale, height / 2.0 - (y - centre.y()) * scale};
    }
    QPointF ToWorld(QPointF pixel) const noexcept {
        return {centre.x() + (pixel.x() - width / 2.0) / scale, centre.y() - (pixel.y() - height / 2.0) / scale};
    }

    // Out to where the frame of a far point still shows, in to a few pixels
    // a unit.
    void ClampScale() noexcept;
    // The world point under `around` stays there.
    void ZoomBy(double factor, QPointF around) noexcept;
    void PanBy(QPointF pixels) noexcept;
    // The whole of `extent` in view with a margin; an empty extent shows the
    // world, a single place a neighbourhood of 100 units around it.
    void Fit(const MapBounds& extent) noexcept;
};

}  // namespace velmora
