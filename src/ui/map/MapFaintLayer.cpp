#include <algorithm>
#include <iterator>

#include <QPainter>

#include "MapLayers.h"
#include "MapPicking.h"

namespace velmora {

namespace {

// Ten hues that stay apart when paled, none the open file's blue or its
// cars' orange.
// clang-format off
constexpr QRgb kFilePalette[] = {
    0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2,
    0x17becf, 0xbcbd22, 0x7f7f7f, 0x6b8e23, 0xc71585,
};
// clang-format on

struct FaintMark {
    std::uint16_t file;
    QRect rect;
};

// One batch a file. A pass in load order leaves the marks by file already;
// those of the grid's cells are few (one a block) to sort.
void PaintByFile(QPainter& painter, std::vector<FaintMark>& marks, std::vector<QRect>& batch) {
    const auto by_file = [](const FaintMark& a, const FaintMark& b) { return a.file < b.file; };
    if (!std::is_sorted(marks.begin(), marks.end(), by_file)) std::stable_sort(marks.begin(), marks.end(), by_file);
    painter.setPen(Qt::NoPen);
    for (std::size_t k = 0; k < marks.size();) {
        const std::uint16_t file = marks[k].file;
        batch.clear();
        for (; k < marks.size() && marks[k].file == file; ++k) batch.push_back(marks[k].rect);
        painter.setBrush(MapFileColour(file));
        painter.drawRects(batch.data(), static_cast<int>(batch.size()));
    }
}

// The files with points in view, most first, the rest counted.
MapLegend LegendOf(const std::vector<std::uint32_t>& in_view) {
    MapLegend legend;
    for (std::size_t f = 0; f < in_view.size(); ++f)
        if (in_view[f]) legend.lines.push_back({static_cast<std::uint32_t>(f), in_view[f]});
    std::stable_sort(legend.lines.begin(), legend.lines.end(),
                     [](const MapLegendLine& a, const MapLegendLine& b) { return a.count > b.count; });
    if (legend.lines.size() > kLegendLines) {
        legend.more = legend.lines.size() - kLegendLines;
        legend.lines.resize(kLegendLines);
    }
    return legend;
}

}  // namespace

QColor MapFileColour(std::size_t file) {
    // Half-way to the background: beneath, not beside, the open file.
    const QColor full(kFilePalette[file % std::size(kFilePalette)]);
    const auto mix = [](int a, int b) { return (a + b) / 2; };
    return QColor(mix(full.red(), kMapBackground.red()), mix(full.green(), kMapBackground.green()),
                  mix(full.blue(), kMapBackground.blue()));
}

QColor MapFileSwatch(std::size_t file) { return QColor(kFilePalette[file % std::size(kFilePalette)]); }

MapLegend PaintFaint(QPainter& painter, const MapTransform& view, const MapGrid& grid, const MapFaintFilter& filter,
                     MapScratch& scratch) {
    const MapFolder& folder = filter.folder;
    const MapPoints& faint = folder.points;
    // A small mark for every few pixels, whoever's file it is, counted for
    // the legend before that; no larger than the open file's marks.
    const int size = view.scale < 0.5 ? 2 : 3;
    const int columns = view.width / size + 3;
    const int rows = view.height / size + 3;
    scratch.covered.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::vector<std::uint32_t> in_view(folder.files.size(), 0);
    std::vector<FaintMark> marks;
    const float scale = static_cast<float>(view.scale);
    const float offset_x = static_cast<float>(view.width / 2.0 - view.centre.x() * view.scale) + static_cast<float>(size);
    const float offset_y = static_cast<float>(view.height / 2.0 + view.centre.y() * view.scale) + static_cast<float>(size);
    const float right = static_cast<float>(view.width + 2 * size);
    const float bottom = static_cast<float>(view.height + 2 * size);
    ForEachInView(grid, faint.bounds, 0, faint.size(), view, [&](std::uint32_t i) {
        if (!filter(i)) return;
        const float bx = offset_x + faint.x[i] * scale;
        const float by = offset_y - faint.y[i] * scale;
        if (!(bx >= 0 && by >= 0 && bx < right && by < bottom)) return;
        const std::uint16_t file = folder.file[i];
        ++in_view[file];
        std::uint8_t& seen = scratch.covered[static_cast<std::size_t>(by) / size * static_cast<std::size_t>(columns) +
                                             static_cast<std::size_t>(bx) / size];
        if (seen) return;
        seen = 1;
        marks.push_back({file, QRect(static_cast<int>(bx) - size - size / 2, static_cast<int>(by) - size - size / 2,
                                     size, size)});
    });
    PaintByFile(painter, marks, scratch.marks);
    return LegendOf(in_view);
}

}  // namespace velmora
