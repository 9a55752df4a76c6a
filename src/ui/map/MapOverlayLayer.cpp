/*
 * Draws what lies over the map's points: lines from instances to their LODs, marks for LODs that
 * lead nowhere, and squares around selected points. The painting functions share one pattern: skip
 * what the area filter hides or the view cannot show, collect shapes in screen pixels, hand them
 * over whenever a batch is full, and hand over the rest at the end. The painter is not saved, so
 * the last pen stays set on it.
 */
#include <cmath>

#include <QPainter>

#include "MapLayers.h"

namespace velmora {

namespace {

// Lines and marks go to the painter in batches of this many.
constexpr std::size_t kBatch = 16384;

// A ring of eight segments around `at`, for drawing many in one call.
void AddRing(std::vector<QLineF>& lines, QPointF at, double radius) {
    // The last step reaches the full turn and so closes the ring at its starting point; with
    // radius 6 the corners run from (6, 0) through about (4.24, 4.24).
    constexpr int kSides = 8;
    QPointF previous = at + QPointF(radius, 0);
    for (int k = 1; k <= kSides; ++k) {
        const double angle = 2.0 * 3.14159265358979323846 * k / kSides;
        const QPointF next = at + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        lines.emplace_back(previous, next);
        previous = next;
    }
}

void PaintLines(QPainter& painter, std::vector<QLineF>& lines, const QColor& colour) {
    // Width 0 is Qt's cosmetic pen, one pixel wide whatever the painter's scale.
    painter.setPen(QPen(colour, 0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));
    lines.clear();
}

// Whether the line from `from` to `to` may cross `view`.
bool MayCross(QPointF from, QPointF to, const QRectF& view) {
    // Compares bounding boxes only, so it may accept a line that passes a corner: with a view of 0
    // to 100 both ways, (-50, 40) to (40, -50) is accepted though it misses. It never drops a line
    // that does cross.
    return !(std::max(from.x(), to.x()) < view.left() || std::min(from.x(), to.x()) > view.right() ||
             std::max(from.y(), to.y()) < view.top() || std::min(from.y(), to.y()) > view.bottom());
}

}  // namespace

void PaintLinks(QPainter& painter, const MapTransform& view, const MapPoints& points,
                const std::vector<LodTarget>& lods, int area) {
    const QRectF seen = QRectF(0, 0, view.width, view.height).adjusted(-2, -2, 2, 2);
    std::vector<QLineF> links, broken;
    for (std::size_t i = 0; i < points.instances; ++i) {
        const std::int32_t lod = points.lod[i];
        // The area filter looks at the instance the link starts from, not at its target.
        if (lod == -1 || !points.IsShownIn(i, area)) continue;
        const QPointF from = view.ToScreen(points.PlaceX(i), points.PlaceY(i));
        if (lod < 0 || static_cast<std::size_t>(lod) >= lods.size()) {
            if (!seen.contains(from)) continue;
            // Nowhere to go: a red stroke from the point, and a ring.
            broken.emplace_back(from, from + QPointF(12, -12));
            AddRing(broken, from, 6.0);
            // A broken link adds nine lines, a stroke and eight sides, so the count can step over
            // the batch size (1821 links make 16389); hence >= and not ==.
            if (broken.size() >= kBatch) PaintLines(painter, broken, kBrokenColour);
            continue;
        }
        const LodTarget& target = lods[static_cast<std::size_t>(lod)];
        if (!target.placed) continue;
        const QPointF to = view.ToScreen(target.x, target.y);
        // Both ends may lie outside the view while the line between them crosses it, so testing
        // the ends alone would lose links.
        if (!MayCross(from, to, seen)) continue;
        links.emplace_back(from, to);
        if (links.size() >= kBatch) PaintLines(painter, links, kLinkColour);
    }
    PaintLines(painter, links, kLinkColour);
    PaintLines(painter, broken, kBrokenColour);
}

void PaintLostLods(QPainter& painter, const MapTransform& view, const MapPoints& points,
                   const std::vector<std::uint32_t>& lost, int area) {
    const QRectF seen = QRectF(0, 0, view.width, view.height).adjusted(-2, -2, 2, 2);
    std::vector<QLineF> broken;
    for (const std::uint32_t i : lost) {
        // An index past the end of the points is skipped before anything is read through it.
        if (i >= points.size() || !points.IsShownIn(i, area)) continue;
        const QPointF from = view.ToScreen(points.PlaceX(i), points.PlaceY(i));
        if (!seen.contains(from)) continue;
        broken.emplace_back(from, from + QPointF(12, -12));
        AddRing(broken, from, 6.0);
        if (broken.size() >= kBatch) PaintLines(painter, broken, kBrokenColour);
    }
    PaintLines(painter, broken, kBrokenColour);
}

void PaintSelection(QPainter& painter, const MapTransform& view, const MapPoints& points,
                    const std::vector<std::uint32_t>& selection, int area, MapScratch& scratch) {
    if (selection.empty()) return;
    const int size = 7;
    const int columns = view.width / size + 2;
    const int rows = view.height / size + 2;
    scratch.covered.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::vector<QRect> marks;
    const auto flush = [&] {
        painter.setPen(QPen(kSelectionColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(marks.data(), static_cast<int>(marks.size()));
        marks.clear();
    };
    for (const std::uint32_t i : selection) {
        if (!points.IsShownIn(i, area)) continue;
        const QPointF at = view.ToScreen(points.PlaceX(i), points.PlaceY(i));
        // Written as a negated "inside" test so that a NaN coordinate, which fails every
        // comparison, is skipped too, before the casts to int below.
        if (!(at.x() >= -size && at.y() >= -size && at.x() < view.width + size && at.y() < view.height + size))
            continue;
        const int px = static_cast<int>(std::floor(at.x()));
        const int py = static_cast<int>(std::floor(at.y()));
        // Adding the mark's size keeps the indices from going negative just outside the view. With
        // a view 700 wide there are 102 columns, and pixel (20, 0) falls in block 1 * 102 + 3 =
        // 105.
        const std::size_t block = static_cast<std::size_t>((py + size) / size) * static_cast<std::size_t>(columns) +
                                  static_cast<std::size_t>((px + size) / size);
        if (block >= scratch.covered.size() || scratch.covered[block]) continue;
        scratch.covered[block] = 1;
        // Three pixels back on both axes centres the 7 pixel square on the point's pixel.
        marks.emplace_back(px - 3, py - 3, size, size);
        if (marks.size() == kBatch) flush();
    }
    flush();
}

}  // namespace velmora
