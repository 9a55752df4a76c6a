#pragma once

// The layers the map paints, bottom to top: the grid and the world's frame,
// the game folder's files faintly, the LOD links, the open file's cars, its
// instances over them, the arrows of far points (these into the cached
// image), then each frame over it the selection, the grid's labels, the
// scale bar, the key of the colours and the legend of the folder's files.
//
// Points go to the painter in batches, one mark per block of a few pixels
// (the first point in a block takes it): a million points cost a pass over
// flat arrays, not a million calls. `MapScratch` keeps the blocks and the
// batches between frames.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QString>

#include "desk/map_folder.h"
#include "MapGrid.h"
#include "desk/map_lod_targets.h"
#include "desk/map_points.h"
#include "MapTransform.h"
#include "MenuCaptions.h"

class QPainter;

namespace velmora {

// clang-format off
inline const QColor kMapBackground   {0xf4, 0xf1, 0xe8};
inline const QColor kMapFrameColour  {0x40, 0x40, 0x40};
inline const QColor kMapGridColour   {0xcf, 0xcb, 0xc0};
inline const QColor kMapFineColour   {0xe6, 0xe2, 0xd8};
inline const QColor kMapLabelColour  {0x70, 0x6c, 0x64};
inline const QColor kInstanceColour  {0x1f, 0x5f, 0xbf};
inline const QColor kCarColour       {0xe0, 0x70, 0x00};
inline const QColor kLinkColour      {0x20, 0xa0, 0x60};
inline const QColor kBrokenColour    {0xe0, 0x00, 0x00};
inline const QColor kFarColour       {0x80, 0x30, 0xc0};
inline const QColor kSelectionColour {0xff, 0x00, 0xc0};
// clang-format on

// The colour of the game folder's file number `file` on the map, faint
// beside the open file's own: a fixed palette, cycled.
QColor MapFileColour(std::size_t file);
// The same colour at full strength, for the legend's swatch.
QColor MapFileSwatch(std::size_t file);
// The legend names this many files at most, then how many more are in view.
inline constexpr std::size_t kLegendLines = 6;

// Reused from frame to frame: which blocks hold a mark this pass, and the
// batches handed to the painter.
struct MapScratch {
    std::vector<std::uint8_t> covered;
    std::vector<QRect> marks;
    std::vector<QLineF> lines;

    std::size_t MemoryBytes() const noexcept {
        return covered.capacity() + marks.capacity() * sizeof(QRect) + lines.capacity() * sizeof(QLineF);
    }
};

// A point drawn on the world's frame, with an arrow the way it lies.
struct MapFarPoint {
    float x, y;  // its place on the frame
    std::uint32_t point;
    std::uint8_t direction;  // MapFarDirectionOf
};
// Which of eight ways a far point's arrow points, outward on each axis that
// is far: (-20000, 5) -> left, (20000, 20000) -> up and right.
std::uint8_t MapFarDirectionOf(float x, float y);

// The game folder's files in view at the last paint, most points first.
struct MapLegendLine {
    std::uint32_t file;
    std::uint32_t count;
};
struct MapLegend {
    std::vector<MapLegendLine> lines;  // at most kLegendLines
    std::size_t more = 0;              // files in view beyond those
};

// Fine lines every 50 units once they stand apart, coarse ones every 500
// (or a multiple, far out), and the world's frame.
void PaintGrid(QPainter& painter, const MapTransform& view);
// The grid's labels along the top and left edges, over everything else, each
// with a light halo so that it reads over points.
void PaintGridLabels(QPainter& painter, const MapTransform& view);
// Text whose baseline starts at `at`, in `colour` with a light halo.
void PaintHaloText(QPainter& painter, QPointF at, const QString& text, const QColor& colour);

// The open file's instances (`cars` false, only those of `area`, -1 every
// one) or its cars, each a mark that grows as the view zooms in; cars are
// painted first, so that a million instances are not hidden under them. Far out,
// where a grid cell is no larger than a mark, one mark a cell shown.
void PaintPoints(QPainter& painter, const MapTransform& view, const MapPoints& points, const MapGrid& grid, bool cars,
                 int area, MapScratch& scratch);

// Which of the game folder's points are drawn: `left_out` per file, the
// area shown (-1 every one).
struct MapFaintFilter {
    const MapFolder& folder;
    const std::vector<std::uint8_t>& left_out;
    int area;

    bool operator()(std::size_t point) const noexcept {
        const MapPoints& faint = folder.points;
        if (faint.flags[point] & (kNoPosition | kFarPoint)) return false;
        if (left_out[folder.file[point]]) return false;
        return area < 0 || faint.Area(point) == area;
    }
};
// The game folder's points in their files' colours, small; returns the
// legend of the files with points in view.
MapLegend PaintFaint(QPainter& painter, const MapTransform& view, const MapGrid& grid, const MapFaintFilter& filter,
                     MapScratch& scratch);
// Green lines from each shown instance to its LOD target; a red stroke and
// ring on an instance whose LOD is no instance of `lods`.
void PaintLinks(QPainter& painter, const MapTransform& view, const MapPoints& points,
                const std::vector<LodTarget>& lods, int area);
// The broken link's red stroke and ring on each of these points shown
// (instances whose LOD an edit removed), of the open file or the folder.
void PaintLostLods(QPainter& painter, const MapTransform& view, const MapPoints& points,
                   const std::vector<std::uint32_t>& lost, int area);
// An arrow on the frame for each few pixels and way of the far points shown.
void PaintFar(QPainter& painter, const MapTransform& view, const MapPoints& points,
              const std::vector<MapFarPoint>& far, int area, MapScratch& scratch);
// A square outline around each selected point shown, one for each few pixels.
void PaintSelection(QPainter& painter, const MapTransform& view, const MapPoints& points,
                    const std::vector<std::uint32_t>& selection, int area, MapScratch& scratch);
// The legend in the top right corner: what each colour of the open file's
// marks is (only the kinds the map shows), then the game folder's files in
// view, each with its swatch, name and count (`folder` null: none).
struct MapKeyKinds {
    bool instances = false, cars = false, links = false, broken = false, far = false, selected = false;
};
void PaintLegend(QPainter& painter, const MapTransform& view, const MapKeyKinds& kinds, const MapLegend& legend,
                 const MapFolder* folder, MenuLanguage language);

// A bar of a round length (1, 2 or 5 times a power of ten units) of 60 to
// 150 pixels, bottom left, with its length.
void PaintScaleBar(QPainter& painter, const MapTransform& view, MenuLanguage language);

}  // namespace velmora
