#include "MapGrid.h"

#include <algorithm>
#include <cmath>

namespace velmora {

void MapGrid::Build(const MapPoints& points, std::size_t from, std::size_t to) {
    starts_.clear();
    order_.clear();
    const MapBounds& b = points.bounds;
    std::size_t placed = 0;
    for (std::size_t i = from; i < to; ++i) placed += !(points.flags[i] & kNoPosition);
    if (b.empty || placed == 0) return;

    // Square cells of about four points each over the bounds, at most
    // 1024 a side.
    const float width = std::max(b.max_x - b.min_x, 1.0f);
    const float height = std::max(b.max_y - b.min_y, 1.0f);
    const double cells = std::clamp(static_cast<double>(placed) / 4.0, 1.0, 1024.0 * 1024.0);
    const double side = std::sqrt(static_cast<double>(width) * height / cells);
    columns_ = std::clamp(static_cast<int>(std::ceil(width / side)), 1, 1024);
    rows_ = std::clamp(static_cast<int>(std::ceil(height / side)), 1, 1024);
    left_ = b.min_x;
    bottom_ = b.min_y;
    cell_width_ = width / static_cast<float>(columns_);
    cell_height_ = height / static_cast<float>(rows_);

    // Counting sort by cell, the cell worked out twice rather than kept:
    // cheaper than a fresh array of a cell a point.
    const std::size_t cell_count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
    starts_.assign(cell_count + 1, 0);
    for (std::size_t i = from; i < to; ++i)
        if (!(points.flags[i] & kNoPosition)) ++starts_[CellOf(points.PlaceX(i), points.PlaceY(i)) + 1];
    for (std::size_t c = 0; c < cell_count; ++c) starts_[c + 1] += starts_[c];
    order_.resize(placed);
    std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
    for (std::size_t i = from; i < to; ++i)
        if (!(points.flags[i] & kNoPosition))
            order_[next[CellOf(points.PlaceX(i), points.PlaceY(i))]++] = static_cast<std::uint32_t>(i);
}

}  // namespace velmora
