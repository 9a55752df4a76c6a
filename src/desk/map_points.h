#pragma once

// What the map draws of the open file, in flat arrays: one entry per
// instance, then one per parked car, in file order. About 25 bytes a point
// with the view's grid (ui/map/MapGrid.h), so a file of a million instances
// costs the map some 25 MB, never a copy of the file.
//
// Positions are kept as the file holds them (as floats). A position with a
// NaN or an infinity has no place on the map; one beyond kFarBeyond on
// either axis is drawn on the world's frame (both coordinates brought
// inside it), with an arrow, so that a stray 1e30 never shrinks the view to nothing.
//
//   instance (10, 20)        -> drawn at (10, 20)
//   instance (NaN, 5)        -> not drawn, counted as having no position
//   instance (1e30, -50)     -> drawn at (3000, -50), marked "far"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velmora {

// The game's world: the frame the map draws, ±3000 on both axes.
inline constexpr float kWorldHalf = 3000.0f;
// Beyond this, a coordinate is a fault rather than a place.
inline constexpr float kFarBeyond = 10000.0f;

enum MapPointFlag : std::uint8_t {
    kCarPoint = 1,     // a parked car, not an instance
    kNoPosition = 2,   // NaN or infinite X or Y
    kFarPoint = 4,     // drawn on the frame's edge, with an arrow
};

struct MapBounds {
    float min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty = true;

    // Grows to hold a point drawn at (x, y).
    void Hold(float x, float y) noexcept {
        if (empty) {
            min_x = max_x = x;
            min_y = max_y = y;
            empty = false;
            return;
        }
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
    }
};

struct MapPoints {
    std::size_t instances = 0;   // points [0, instances) are instances
    std::size_t cars = 0;        // points [instances, instances + cars) are cars
    // The listing's row of the first car: "inst", the header's noii lines,
    // "end", "cars".
    std::size_t first_car_row = 3;

    std::vector<float> x, y, z;           // as the file holds them
    std::vector<std::int32_t> model;      // model ID
    std::vector<std::int32_t> lod;        // instances: LOD index, -1 for none; cars: -1
    std::vector<std::uint32_t> interior;  // instances: the whole field; cars: 0
    std::vector<std::uint8_t> flags;      // MapPointFlag

    std::size_t no_position_instances = 0;
    std::size_t no_position_cars = 0;
    // The area codes (Interior's low 8 bits) the instances use, ascending.
    std::vector<int> areas;
    // Of every point with a place (far ones on the frame).
    MapBounds bounds;

    std::size_t size() const noexcept { return x.size(); }
    bool IsCar(std::size_t point) const noexcept { return flags[point] & kCarPoint; }
    int Area(std::size_t point) const noexcept { return static_cast<int>(interior[point] & 0xFF); }
    // Drawn when the map shows `area` (-1: every area): a point with a
    // position that is a car or an instance of that area.
    bool IsShownIn(std::size_t point, int area) const noexcept {
        if (flags[point] & kNoPosition) return false;
        return (flags[point] & kCarPoint) || area < 0 || Area(point) == area;
    }
    // Where the point is drawn: its position, or for a far one the frame's
    // edge in its direction. Only for points with a position.
    float PlaceX(std::size_t point) const noexcept { return flags[point] & kFarPoint ? OnFrame(x[point]) : x[point]; }
    float PlaceY(std::size_t point) const noexcept { return flags[point] & kFarPoint ? OnFrame(y[point]) : y[point]; }
    // kNoPosition, kFarPoint or nothing, for a point at (x, y).
    static std::uint8_t PlaceFlags(float x, float y) noexcept;
    static float OnFrame(float value) noexcept {
        return value < -kWorldHalf ? -kWorldHalf : (value > kWorldHalf ? kWorldHalf : value);
    }

    // The listing's row of a point, and the point of a row (-1 for a row
    // that shows none: "inst", "end", "cars", or a line past the points).
    std::size_t RowOf(std::size_t point) const noexcept;
    std::ptrdiff_t PointOfRow(std::size_t row) const noexcept;

    // Calls `each` with every array that holds a value a point.
    template <class Each>
    void ForEachArray(Each&& each) {
        each(x), each(y), each(z), each(model), each(lod), each(interior), each(flags);
    }
    template <class Each>
    void ForEachArray(Each&& each) const {
        each(x), each(y), each(z), each(model), each(lod), each(interior), each(flags);
    }

    // The bytes the arrays hold, for the benchmark's memory figure.
    std::size_t MemoryBytes() const noexcept;
};

// The points of a binary IPL file's bytes (which start with "bnry"), as
// many as the listing shows: `listing_rows` is the number of lines it
// holds, which is fewer than the file's records when its conversion stopped
// partway. Records are read from byte 76, where the listing reads them.
MapPoints ReadMapPoints(std::span<const std::uint8_t> bytes, std::size_t listing_rows);

}  // namespace velmora
