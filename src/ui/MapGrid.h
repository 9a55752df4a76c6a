#pragma once

// A uniform grid over the places of the map's points, for picking: a click
// or a rectangle looks only at the cells it touches, never at every point.
// Cells hold about four points each on average; the points of one cell lie
// together in one array, so the grid costs 4 bytes a point and a few per cell.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "MapPoints.h"

namespace velmora {

class MapGrid {
public:
    // Over every point of `points` that has a position, at its place.
    void Build(const MapPoints& points);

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

    std::size_t MemoryBytes() const noexcept {
        return (starts_.capacity() + order_.capacity()) * sizeof(std::uint32_t);
    }

private:
    int Column(float x) const noexcept;
    int Row(float y) const noexcept;

    float left_ = 0, bottom_ = 0, cell_width_ = 1, cell_height_ = 1;
    int columns_ = 1, rows_ = 1;
    std::vector<std::uint32_t> starts_;  // per cell, row by row, and one past the last
    std::vector<std::uint32_t> order_;   // points by cell
};

}  // namespace velmora
