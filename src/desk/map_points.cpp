/*
 * Turns the records of a binary IPL file into the map's parallel arrays and translates between
 * points and listing rows. ReadMapPoints first settles how many instances and cars to take,
 * limited by the header's count, the bytes and the listing's rows, then sizes the arrays once and
 * fills them by index, instances before cars. RowOf and PointOfRow rest on the same counts and on
 * first_car_row.
 */
#include "map_points.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "ipl/binary_format.h"

namespace velmora {

namespace {

// Records of `size` bytes from `offset` that the listing shows: those the
// header counts, the bytes hold, and the listing has rows for.
std::size_t Present(std::size_t bytes, std::size_t offset, std::size_t size, std::int32_t count,
                    std::size_t rows_from, std::size_t listing_rows) {
    // Checked before the subtraction below, which is unsigned and would wrap to a huge size. The
    // division then drops a record cut off at the end.
    if (count <= 0 || bytes < offset) return 0;
    std::size_t present = std::min((bytes - offset) / size, static_cast<std::size_t>(count));
    if (listing_rows <= rows_from) return 0;
    return std::min(present, listing_rows - rows_from);
}

}  // namespace

std::uint8_t MapPoints::PlaceFlags(float x, float y) noexcept {
    // Tested first because a NaN compares false with kFarBeyond and would otherwise pass as an
    // ordinary place. Exactly 10000 is not yet far.
    if (!std::isfinite(x) || !std::isfinite(y)) return kNoPosition;
    return std::fabs(x) > kFarBeyond || std::fabs(y) > kFarBeyond ? kFarPoint : 0;
}

std::size_t MapPoints::RowOf(std::size_t point) const noexcept {
    return point < instances ? 1 + point : first_car_row + (point - instances);
}

// The inverse of RowOf. With 2 instances, 1 car and first_car_row 5, rows 1 and 2 give points 0
// and 1, row 5 gives point 2, and other rows give -1.
std::ptrdiff_t MapPoints::PointOfRow(std::size_t row) const noexcept {
    if (row >= 1 && row <= instances) return static_cast<std::ptrdiff_t>(row - 1);
    if (row >= first_car_row && row < first_car_row + cars)
        return static_cast<std::ptrdiff_t>(instances + (row - first_car_row));
    return -1;
}

std::size_t MapPoints::MemoryBytes() const noexcept {
    std::size_t bytes = areas.capacity() * sizeof(int);
    ForEachArray([&](const auto& array) { bytes += array.capacity() * sizeof(array[0]); });
    return bytes;
}

MapPoints ReadMapPoints(std::span<const std::uint8_t> bytes, std::size_t listing_rows) {
    MapPoints points;
    if (bytes.size() < kHeaderSize) return points;
    const TIplHeader header = ReadHeader(bytes.data() + kMagic.size());
    const std::size_t noii = header.noii > 0 ? static_cast<std::size_t>(header.noii) : 0;
    // Uses the header's count, not the instances found: a noii of 10 puts the first car at row 13
    // even when fewer records are present.
    points.first_car_row = noii + 3;
    points.instances = Present(bytes.size(), kHeaderSize, kInstRecordSize, header.noii, 1, listing_rows);
    // Cars follow every instance record the header counts.
    const std::size_t cars_at = kHeaderSize + noii * kInstRecordSize;
    // Cars come after the instances in both the bytes and the listing, so when either ends among
    // the instances there are none to show.
    points.cars = points.instances == noii
                      ? Present(bytes.size(), cars_at, kCarRecordSize, header.nopc,
                                points.first_car_row, listing_rows)
                      : 0;
    const std::size_t total = points.instances + points.cars;
    points.ForEachArray([&](auto& array) { array.resize(total); });

    bool used_area[256] = {};
    const auto place = [&](std::size_t i, std::uint32_t x_bits, std::uint32_t y_bits, std::uint32_t z_bits,
                           std::uint8_t flag) {
        const float x = std::bit_cast<float>(x_bits);
        const float y = std::bit_cast<float>(y_bits);
        points.x[i] = x;
        points.y[i] = y;
        points.z[i] = std::bit_cast<float>(z_bits);
        flag |= MapPoints::PlaceFlags(x, y);
        // Stored before bounds.Hold below, since PlaceX and PlaceY read the flag to decide whether
        // the point is brought onto the frame.
        points.flags[i] = flag;
        if (flag & kNoPosition) {
            (flag & kCarPoint ? points.no_position_cars : points.no_position_instances) += 1;
            return;
        }
        points.bounds.Hold(points.PlaceX(i), points.PlaceY(i));
    };
    const std::uint8_t* at = bytes.data() + kHeaderSize;
    for (std::size_t i = 0; i < points.instances; ++i, at += kInstRecordSize) {
        const TInstRecord r = ReadInstRecord(at);
        place(i, r.PosX, r.PosY, r.PosZ, 0);
        points.model[i] = static_cast<std::int32_t>(r.ModelId);
        points.lod[i] = static_cast<std::int32_t>(r.Lod);
        points.interior[i] = r.Interior;
        // Marked even when the instance has no position; cars mark no area.
        used_area[r.Interior & 0xFF] = true;
    }
    at = bytes.data() + cars_at;
    for (std::size_t j = 0; j < points.cars; ++j, at += kCarRecordSize) {
        const TCarRecord r = ReadCarRecord(at);
        const std::size_t i = points.instances + j;
        place(i, r.PosX, r.PosY, r.PosZ, kCarPoint);
        points.model[i] = static_cast<std::int32_t>(r.ModelId);
        points.lod[i] = -1;
        points.interior[i] = 0;
    }
    for (int area = 0; area < 256; ++area)
        if (used_area[area]) points.areas.push_back(area);
    return points;
}

}  // namespace velmora
