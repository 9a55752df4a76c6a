/*
 * Moves the map's view by changing scale and centre, with the widget's size already filled in;
 * each change of scale goes through ClampScale.
 */
#include "MapTransform.h"

#include <algorithm>

namespace velmora {

void MapTransform::ClampScale() noexcept {
    const double min_scale = std::max(width, height) / (8.0 * kFarBeyond);
    scale = std::clamp(scale, min_scale, kMapMaxScale);
}

void MapTransform::ZoomBy(double factor, QPointF around) noexcept {
    // Read before the scale changes; the centre is then solved from the clamped scale, so the
    // point stays put at the limits too.
    const QPointF world = ToWorld(around);
    scale *= factor;
    ClampScale();
    centre = QPointF(world.x() - (around.x() - width / 2.0) / scale, world.y() + (around.y() - height / 2.0) / scale);
}

void MapTransform::PanBy(QPointF pixels) noexcept { centre -= QPointF(pixels.x() / scale, -pixels.y() / scale); }

void MapTransform::Fit(const MapBounds& extent) noexcept {
    double min_x = -kWorldHalf, min_y = -kWorldHalf, max_x = kWorldHalf, max_y = kWorldHalf;
    if (!extent.empty) min_x = extent.min_x, min_y = extent.min_y, max_x = extent.max_x, max_y = extent.max_y;
    const double span_x = std::max(max_x - min_x, 100.0);
    const double span_y = std::max(max_y - min_y, 100.0);
    centre = QPointF((min_x + max_x) / 2, (min_y + max_y) / 2);
    const double margin = 24.0;
    // Sizes below 50 count as 50, which leaves 2 pixels between the margins and keeps the scale
    // positive.
    scale = std::min((std::max(width, 50) - 2 * margin) / span_x, (std::max(height, 50) - 2 * margin) / span_y);
    ClampScale();
}

}  // namespace velmora
