/*
 * Draws the map's points as small square marks, and points too far out as arrows showing their
 * direction. PaintPoints picks a mark size from the zoom, then feeds either grid cells or single
 * points to MarkBlocks, which lets one mark through per block of pixels, so dense places cost no
 * more drawing than the screen can show. PaintFar thins its arrows in a similar way. Both refill
 * the scratch buffers they use at the start, so nothing carries over between passes, but two
 * passes must not use one scratch at the same time.
 */
#include <cmath>

#include <QPainter>

#include "MapLayers.h"
#include "MapPicking.h"

namespace velmora {

namespace {

// Marks go to the painter in batches of this many.
constexpr std::size_t kBatch = 16384;

// The blocks of one pass, one mark of `size` pixels each, counted from one
// mark outside the view so that every index is a plain product; the
// transform in floats.
class MarkBlocks {
public:
    // Borrows `covered`: the vector must outlive this object and must not be resized meanwhile,
    // since Mark writes through the pointer taken here. Three spare columns cover the margin of
    // one mark on either side and a partial block: 800 pixels at size 3 give 269 columns, and the
    // largest shifted x, just under 806, falls in column 268.
    MarkBlocks(const MapTransform& view, int size, std::vector<std::uint8_t>& covered)
        : size_(size),
          columns_(view.width / size + 3),
          scale_(static_cast<float>(view.scale)),
          offset_x_(static_cast<float>(view.width / 2.0 - view.centre.x() * view.scale) + static_cast<float>(size)),
          offset_y_(static_cast<float>(view.height / 2.0 + view.centre.y() * view.scale) + static_cast<float>(size)),
          per_block_(1.0f / static_cast<float>(size)),
          right_(static_cast<float>(view.width + 2 * size)),
          bottom_(static_cast<float>(view.height + 2 * size)) {
        const int rows = view.height / size + 3;
        covered.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows), 0);
        covered_ = covered.data();
    }

    // Adds the mark of a point at world (x, y) unless it lies outside the
    // view or its block has one already.
    void Mark(float x, float y, std::vector<QRect>& marks) const {
        const float bx = offset_x_ + x * scale_;
        const float by = offset_y_ - y * scale_;
        // Must come before the casts below, which need values in range; the negated form turns NaN
        // away as well.
        if (!(bx >= 0 && by >= 0 && bx < right_ && by < bottom_)) return;
        std::uint8_t& seen = covered_[static_cast<std::size_t>(by * per_block_) * static_cast<std::size_t>(columns_) +
                                      static_cast<std::size_t>(bx * per_block_)];
        if (seen) return;
        seen = 1;
        const int half = size_ / 2;
        // Takes the one-mark shift off again and centres the mark: at size 3 a shifted x of 10.7
        // is pixel 7, and the mark starts at 10 - 3 - 1 = 6 and covers 6 to 8.
        marks.emplace_back(static_cast<int>(bx) - size_ - half, static_cast<int>(by) - size_ - half, size_, size_);
    }

private:
    int size_, columns_;
    float scale_, offset_x_, offset_y_, per_block_, right_, bottom_;
    std::uint8_t* covered_ = nullptr;
};

// Instances filled, cars as outlines.
void PaintMarks(QPainter& painter, std::vector<QRect>& marks, bool cars) {
    if (cars) {
        painter.setPen(QPen(kCarColour, 0));
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInstanceColour);
    }
    painter.drawRects(marks.data(), static_cast<int>(marks.size()));
    marks.clear();
}

}  // namespace

void PaintPoints(QPainter& painter, const MapTransform& view, const MapPoints& points, const MapGrid& grid, bool cars,
                 int area, MapScratch& scratch) {
    const int size = view.scale < 0.5 ? 2 : (view.scale < 4.0 ? 3 : 5);
    const MarkBlocks blocks(view, size, scratch.covered);
    std::vector<QRect>& marks = scratch.marks;
    marks.clear();
    marks.reserve(kBatch);
    const auto mark = [&](float x, float y) {
        blocks.Mark(x, y, marks);
        // A call adds one mark at most and a full batch is emptied at once, so the count cannot
        // step past kBatch.
        if (marks.size() == kBatch) PaintMarks(painter, marks, cars);
    };
    // True once a cell is no larger on screen than a mark: cells of 4 units at scale 0.4 are 1.6
    // pixels against a mark of 2. The area is not tested in this branch; which cells count as
    // shown is the grid's to say.
    if (grid.CellSize() * static_cast<float>(view.scale) <= static_cast<float>(size)) {
        // A mark in the middle of each cell that holds a point shown (at
        // most a pixel off): a frame costs the cells in view, not the points.
        const QPointF a = view.ToWorld(QPointF(-size, -size));
        const QPointF b = view.ToWorld(QPointF(view.width + size, view.height + size));
        // World y grows upward, so the lower bound comes from the view's bottom right corner and
        // the upper from its top left.
        grid.ForEachShownCellNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                                  static_cast<float>(a.y()), mark);
        PaintMarks(painter, marks, cars);
        return;
    }
    const float* xs = points.x.data();
    const float* ys = points.y.data();
    const std::uint8_t* flags = points.flags.data();
    const std::uint32_t* interior = points.interior.data();
    const std::uint8_t kind = cars ? kCarPoint : 0;
    // Cars are not filtered by area, so the test in the loop is switched off for them.
    if (cars) area = -1;
    const std::size_t from = cars ? points.instances : 0;
    const std::size_t to = cars ? points.size() : points.instances;
    // The range bounds the visit only when ForEachInView walks the points in order; when it goes
    // through the grid's cells, the flag test alone keeps the other kind out.
    ForEachInView(grid, points.bounds, from, to, view, [&](std::uint32_t i) {
        // Far points get their arrows instead, and cars a pass of their own.
        if ((flags[i] & (kCarPoint | kNoPosition | kFarPoint)) != kind) return;
        // Only the low byte of the interior is compared, so 259 (256 + 3) counts as area 3.
        if (area >= 0 && static_cast<int>(interior[i] & 0xFF) != area) return;
        mark(xs[i], ys[i]);
    });
    PaintMarks(painter, marks, cars);
}

// Numbers the eight directions by column and then row of a 3 by 3 square, closing the gap its
// middle leaves. Far to the right only gives 3 * 2 + 1 = 7, stored as 6. A point that is far on
// neither axis would come out as 3, the same as straight up, so pass only far points.
std::uint8_t MapFarDirectionOf(float x, float y) {
    const int dx = std::fabs(x) > kFarBeyond ? (x < 0 ? -1 : 1) : 0;
    const int dy = std::fabs(y) > kFarBeyond ? (y < 0 ? 1 : -1) : 0;  // screen y grows down
    const int code = 3 * (dx + 1) + (dy + 1);
    return static_cast<std::uint8_t>(code < 4 ? code : code - 1);
}

void PaintFar(QPainter& painter, const MapTransform& view, const MapPoints& points,
              const std::vector<MapFarPoint>& far, int area, MapScratch& scratch) {
    // Indexed by MapFarDirectionOf.
    constexpr double kDiagonal = 0.70710678118654752;
    // Unit lengths, diagonals included, so arrows come out equally long.
    static const QPointF kDirections[8] = {{-kDiagonal, -kDiagonal}, {-1, 0}, {-kDiagonal, kDiagonal}, {0, -1},
                                           {0, 1}, {kDiagonal, -kDiagonal}, {1, 0}, {kDiagonal, kDiagonal}};
    std::vector<QLineF>& arrows = scratch.lines;
    arrows.clear();
    constexpr int kCell = 4, kMargin = 24;
    const int columns = (view.width + 2 * kMargin) / kCell + 1;
    const int rows = (view.height + 2 * kMargin) / kCell + 1;
    scratch.covered.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (const MapFarPoint& point : far) {
        if (!points.IsShownIn(point.point, area)) continue;
        const QPointF at = view.ToScreen(point.x, point.y);
        // Points up to 20 pixels outside still count, as their arrows may reach into view; the
        // limit also keeps the block indices below from going negative.
        if (!(at.x() > -kMargin + 4 && at.y() > -kMargin + 4 && at.x() < view.width + kMargin - 4 &&
              at.y() < view.height + kMargin - 4))
            continue;
        std::uint8_t& seen =
            scratch.covered[static_cast<std::size_t>((at.y() + kMargin) / kCell) * static_cast<std::size_t>(columns) +
                            static_cast<std::size_t>((at.x() + kMargin) / kCell)];
        // One bit per direction lets a block of 4 by 4 pixels hold up to eight arrows, but no two
        // the same way.
        const auto bit = static_cast<std::uint8_t>(1u << point.direction);
        if (seen & bit) continue;
        seen |= bit;
        const QPointF d = kDirections[point.direction];
        // For direction (1, 0) at (100, 50) the tip is (114, 50) and the barbs end at (109, 54)
        // and (109, 46).
        const QPointF tip = at + d * 14.0;
        const QPointF side(-d.y(), d.x());
        arrows.emplace_back(at, tip);
        arrows.emplace_back(tip, tip - d * 5.0 + side * 4.0);
        arrows.emplace_back(tip, tip - d * 5.0 - side * 4.0);
    }
    painter.setPen(QPen(kFarColour, 0));
    painter.drawLines(arrows.data(), static_cast<int>(arrows.size()));
}

}  // namespace velmora
