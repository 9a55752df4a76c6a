#pragma once

// Picking on the map: which points lie near a pixel or inside a rectangle of
// pixels, and which may lie in view, through the points' grids (MapGrid.h),
// never a pass over every point. `shown(point)` says which points count (the
// area filter, the folder's files drawn).
//
//   points at pixels (100, 100) and (103, 100); NearestPoint at (102, 100),
//   radius 5  -> the second (1 pixel off, against 2)
//   two at the same distance  -> the one listed first

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <vector>

#include <QPointF>
#include <QRectF>

#include "MapGrid.h"
#include "desk/map_points.h"
#include "MapTransform.h"

namespace velmora {

// A click picks a point this close, in pixels, and nothing farther.
inline constexpr double kPickRadius = 5.0;

// The grids' cells that meet the pixels from `a` to `b` (any corners).
template <typename Visit>
void ForEachNearPixels(std::initializer_list<const MapGrid*> grids, const MapTransform& view, QPointF a, QPointF b,
                       Visit&& visit) {
    const QPointF p = view.ToWorld(a), q = view.ToWorld(b);
    const auto x0 = static_cast<float>(std::min(p.x(), q.x())), x1 = static_cast<float>(std::max(p.x(), q.x()));
    const auto y0 = static_cast<float>(std::min(p.y(), q.y())), y1 = static_cast<float>(std::max(p.y(), q.y()));
    for (const MapGrid* grid : grids) grid->ForEachNear(x0, y0, x1, y1, visit);
}

// The nearest point `shown` accepts within `radius` pixels of `pixel`.
template <typename Shown>
std::optional<std::size_t> NearestPoint(std::initializer_list<const MapGrid*> grids, const MapPoints& points,
                                        const MapTransform& view, QPointF pixel, double radius, Shown&& shown) {
    std::optional<std::size_t> best;
    double best_distance = radius * radius;
    const QPointF reach(radius, radius);
    ForEachNearPixels(grids, view, pixel - reach, pixel + reach, [&](std::uint32_t i) {
        if (!shown(i)) return;
        const QPointF at = view.ToScreen(points.PlaceX(i), points.PlaceY(i));
        const double dx = at.x() - pixel.x(), dy = at.y() - pixel.y();
        const double distance = dx * dx + dy * dy;
        if (distance > best_distance) return;
        if (!best || distance < best_distance || i < *best) {
            best_distance = distance;
            best = i;
        }
    });
    return best;
}

// Every point `shown` accepts within `radius` pixels of `pixel`, ascending.
template <typename Shown>
std::vector<std::uint32_t> PointsNear(std::initializer_list<const MapGrid*> grids, const MapPoints& points,
                                      const MapTransform& view, QPointF pixel, double radius, Shown&& shown) {
    std::vector<std::uint32_t> found;
    const QPointF reach(radius, radius);
    ForEachNearPixels(grids, view, pixel - reach, pixel + reach, [&](std::uint32_t i) {
        if (!shown(i)) return;
        const QPointF at = view.ToScreen(points.PlaceX(i), points.PlaceY(i));
        const double dx = at.x() - pixel.x(), dy = at.y() - pixel.y();
        if (dx * dx + dy * dy <= radius * radius) found.push_back(i);
    });
    std::sort(found.begin(), found.end());
    return found;
}

// The points `shown` accepts inside the rectangle (pixels), ascending.
template <typename Shown>
std::vector<std::uint32_t> PointsInPixels(std::initializer_list<const MapGrid*> grids, const MapPoints& points,
                                          const MapTransform& view, const QRectF& pixels, Shown&& shown) {
    const QRectF r = pixels.normalized();
    const QPointF a = view.ToWorld(r.topLeft());
    const QPointF b = view.ToWorld(r.bottomRight());
    std::vector<std::uint32_t> found;
    ForEachNearPixels(grids, view, r.topLeft(), r.bottomRight(), [&](std::uint32_t i) {
        if (!shown(i)) return;
        const double x = points.PlaceX(i), y = points.PlaceY(i);
        if (x >= a.x() && x <= b.x() && y >= b.y() && y <= a.y()) found.push_back(i);
    });
    std::sort(found.begin(), found.end());
    return found;
}

// Visits every point of [from, to) whose place may lie in view (a few
// pixels beyond the edges): the grid's cells in sight when zoomed in, else
// every point, in file order, which is faster once most are in sight.
template <typename Visit>
void ForEachInView(const MapGrid& grid, const MapBounds& bounds, std::size_t from, std::size_t to,
                   const MapTransform& view, Visit&& visit) {
    const QPointF a = view.ToWorld(QPointF(-4, -4));
    const QPointF b = view.ToWorld(QPointF(view.width + 4, view.height + 4));
    const double seen = std::max(0.0, std::min<double>(b.x(), bounds.max_x) - std::max<double>(a.x(), bounds.min_x)) *
                        std::max(0.0, std::min<double>(a.y(), bounds.max_y) - std::max<double>(b.y(), bounds.min_y));
    const double all = std::max(1.0, static_cast<double>(bounds.max_x - bounds.min_x)) *
                       std::max(1.0, static_cast<double>(bounds.max_y - bounds.min_y));
    if (seen > all / 8) {
        for (std::size_t i = from; i < to; ++i) visit(static_cast<std::uint32_t>(i));
    } else {
        grid.ForEachNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                         static_cast<float>(a.y()), visit);
    }
}

// Where to centre the view so a selection comes into sight: the middle of
// its places' extent when none of them is in view, else nothing (nothing
// too when none has a place).
std::optional<QPointF> CentreToShow(const MapPoints& points, const std::vector<std::uint32_t>& selection,
                                    const MapTransform& view);

}  // namespace velmora
