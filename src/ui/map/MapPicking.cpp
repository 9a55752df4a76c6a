/*
 * Finds a new view centre for a selection, giving up at the first place already in view and
 * otherwise gathering the extent of the places on the way.
 */
#include "MapPicking.h"

#include <QRectF>

namespace velmora {

std::optional<QPointF> CentreToShow(const MapPoints& points, const std::vector<std::uint32_t>& selection,
                                    const MapTransform& view) {
    const QRectF in_view(0, 0, view.width, view.height);
    MapBounds extent;
    for (const std::uint32_t i : selection) {
        if (points.flags[i] & kNoPosition) continue;
        const float x = points.PlaceX(i), y = points.PlaceY(i);
        if (in_view.contains(view.ToScreen(x, y))) return std::nullopt;
        extent.Hold(x, y);
    }
    if (extent.empty) return std::nullopt;
    // Widened to double before adding; x from 10 to 25 gives 17.5.
    return QPointF((static_cast<double>(extent.min_x) + extent.max_x) / 2,
                   (static_cast<double>(extent.min_y) + extent.max_y) / 2);
}

}  // namespace velmora
