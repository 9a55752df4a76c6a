#pragma once

// A uniform grid over the places of the map's points, for picking: a click
// or a rectangle looks only at the cells it touches, never at every point.
// Cells hold about four points each on average; the points of one cell lie
// together in one array, so the grid costs 4 bytes a point and a few per cell.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "desk/map_points.h"

namespace velmora {

class MapGrid {
public:
    // Over the points of `points` in [from, to) that have a position, at
    // their places.
    void Build(const MapPoints& points, std::size_t from, std::size_t to);

    // Calls `visit(point)` for every point whose cell meets the rectangle
    // [x0, x1] × [y0, y1] (world units); the caller checks the place itself.
    template <typename Visit>
    void ForEachNear(float x0, float y0, float x1, float y1, Visit&& visit) const {
        if (order_.empty()) return;
        const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
        for (int r = r0; r <= r1; ++r) {
            const std::size_t row = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
            const std::uint32_t from = starts_[row + static_cast<std::size_t>(c0)];
            const std::uint32_t to = starts_[row + static_cast<std::size_t>(c1) + 1];
            for (std::uint32_t k = from; k < to; ++k) visit(order_[k]);
        }
    }

    // Notes which cells hold a point of [from, to) (those Build took) that
    // `shown(point)` accepts, for ForEachShownCellNear. One pass in file
    // order.
    template <typename Shown>
    void MarkShown(const MapPoints& points, std::size_t from, std::size_t to, Shown&& shown) {
        shown_.assign(starts_.empty() ? 0 : starts_.size() - 1, 0);
        if (shown_.empty()) return;
        for (std::size_t i = from; i < to; ++i)
            if (shown(i)) shown_[CellOf(points.PlaceX(i), points.PlaceY(i))] = 1;
    }

    // Calls `visit(centre_x, centre_y)` for the middle of every cell marked
    // shown that meets the rectangle, without reading its points.
    template <typename Visit>
    void ForEachShownCellNear(float x0, float y0, float x1, float y1, Visit&& visit) const {
        if (shown_.empty()) return;
        const int c0 = Column(x0), c1 = Column(x1), r0 = Row(y0), r1 = Row(y1);
        for (int r = r0; r <= r1; ++r) {
            const std::uint8_t* row = shown_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_);
            const float y = bottom_ + (static_cast<float>(r) + 0.5f) * cell_height_;
            for (int c = c0; c <= c1; ++c)
                if (row[c]) visit(left_ + (static_cast<float>(c) + 0.5f) * cell_width_, y);
        }
    }
    // The larger side of a cell, in world units.
    float CellSize() const noexcept { return cell_width_ > cell_height_ ? cell_width_ : cell_height_; }

    std::size_t MemoryBytes() const noexcept {
        return (starts_.capacity() + order_.capacity()) * sizeof(std::uint32_t) + shown_.capacity();
    }

private:
    std::size_t CellOf(float x, float y) const noexcept {
        return static_cast<std::size_t>(Row(y)) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(Column(x));
    }
    static int Clamp(float cell, int count) noexcept {
        // NaN and everything below land in the first cell.
        if (!(cell >= 0)) return 0;
        if (cell >= static_cast<float>(count - 1)) return count - 1;
        return static_cast<int>(cell);
    }
    int Column(float x) const noexcept { return Clamp((x - left_) / cell_width_, columns_); }
    int Row(float y) const noexcept { return Clamp((y - bottom_) / cell_height_, rows_); }

    float left_ = 0, bottom_ = 0, cell_width_ = 1, cell_height_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> starts_;  // per cell, row by row, and one past the last
    std::vector<std::uint32_t> order_;   // points by cell
    std::vector<std::uint8_t> shown_;    // per cell: holds a point shown
};

}  // namespace velmora
