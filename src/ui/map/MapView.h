#pragma once

// The map itself: a top-down view of the open file's points, north (+Y) up.
// The grid, the world's frame, the LOD links and the points are painted
// into a cached image that is redrawn only when the view, the points or the
// area shown change; selection, the rubber band and the scale bar are
// painted over it each time. Points go to the painter in batches, one mark
// per few pixels: a million points cost a pass over flat arrays, not a
// million calls.
//
// Mouse: the wheel zooms around the pointer, a drag pans, a click picks the
// nearest point within a few pixels, Shift+drag picks every point in a
// rectangle. Keys: + and - zoom, the arrows pan, Home fits the points.
//
// With a game folder chosen, the instances of its other files are drawn
// faintly beneath, each file in a colour of its own (MapFileColour), with a
// legend of the files that have the most points in view.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include "desk/map_folder.h"
#include "MapGrid.h"
#include "desk/map_lod_targets.h"
#include "desk/map_points.h"
#include "MenuCaptions.h"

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

// A click picks a point this close, in pixels, and nothing farther.
inline constexpr double kPickRadius = 5.0;

// The colour of the game folder's file number `file` on the map, faint
// beside the open file's own: a fixed palette, cycled.
QColor MapFileColour(std::size_t file);
// The legend names this many files at most, then how many more are in view.
inline constexpr std::size_t kLegendLines = 6;

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);

    // Shows these points in place of the last ones, with the instances of
    // the text IPL their LODs name when it is known (`lods` without a value:
    // links are not drawn). Clears the selection and fits the view.
    void SetPoints(MapPoints points, std::optional<std::vector<LodTarget>> lods,
                   const QString& file_name, const QString& lod_file_name);
    const MapPoints& Points() const noexcept { return points_; }
    // The game folder's instances to draw beneath (null: none), leaving out
    // every file named `open_name` (ignoring case): the one the listing
    // shows. Keeps the view where it is.
    void SetFolder(std::shared_ptr<const MapFolder> folder, std::string_view open_name);
    const MapFolder* Folder() const noexcept { return folder_.get(); }
    // The instances drawn beneath (the open file's own left out), whatever
    // the view.
    std::size_t FaintCount() const noexcept { return faint_count_; }
    // The LOD targets alone changed (a game folder chosen): redrawn in place.
    void SetLods(std::optional<std::vector<LodTarget>> lods, const QString& lod_file_name);
    void SetLanguage(MenuLanguage language);

    // Only instances of this area code are shown (cars always are); -1
    // shows every area. Starts at 0.
    void ShowArea(int area);
    int ShownArea() const noexcept { return area_; }
    bool IsShown(std::size_t point) const noexcept {
        const std::uint8_t flags = points_.flags[point];
        if (flags & kNoPosition) return false;
        return (flags & kCarPoint) || area_ < 0 || points_.Area(point) == area_;
    }
    // Instances with a position that the area shown hides.
    std::size_t HiddenCount() const noexcept { return hidden_; }
    // Instances whose LOD is neither -1 nor one of the text IPL's instances.
    std::size_t BrokenLinkCount() const noexcept { return broken_; }
    // Points drawn on the frame's edge with an arrow.
    std::size_t FarCount() const noexcept { return far_.size(); }

    // The view: `scale` pixels a unit, `centre` the world point in the
    // widget's middle.
    void Fit();
    void ZoomBy(double factor, QPointF around);
    void PanBy(QPointF pixels);
    void CentreOn(QPointF world);
    double Scale() const noexcept { return scale_; }
    QPointF Centre() const noexcept { return centre_; }
    QPointF ToScreen(double x, double y) const noexcept;
    QPointF ToWorld(QPointF pixel) const noexcept;

    // The nearest shown point within `radius` pixels of `pixel`.
    std::optional<std::size_t> PointAt(QPointF pixel, double radius = kPickRadius) const;
    // The shown points inside the rectangle (pixels), ascending.
    std::vector<std::uint32_t> PointsIn(const QRectF& pixels) const;

    // Marks these points (ascending); when every one of them with a place
    // is off screen, centres the view on them.
    void SetSelection(std::vector<std::uint32_t> points, bool centre_when_off_screen);
    const std::vector<std::uint32_t>& Selection() const noexcept { return selection_; }

    // The nearest game folder point drawn within `radius` pixels.
    std::optional<std::size_t> FaintPointAt(QPointF pixel, double radius = kPickRadius) const;

    // What the tooltip says about a point, and about a game folder point.
    QString DescribePoint(std::size_t point) const;
    QString DescribeFaintPoint(std::size_t point) const;

    // The legend as last drawn: files with points in view, most first (at
    // most kLegendLines), and how many more files have points in view.
    struct LegendLine {
        std::uint32_t file;
        std::uint32_t count;
    };
    const std::vector<LegendLine>& Legend() const noexcept { return legend_; }
    std::size_t LegendMore() const noexcept { return legend_more_; }

    // The bytes the map holds for its points, grid and images.
    std::size_t MemoryBytes() const noexcept;

signals:
    // The user picked points on the map (a click, a rectangle).
    void SelectionChosen();
    // The world point under the mouse; nothing when it left.
    void PointerMoved(std::optional<QPointF> world);
    void ViewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Changed();  // the view moved: the cached layer is stale
    void ClampScale();
    void RenderLayer();
    void DrawGrid(class QPainter& painter) const;
    void DrawLinks(QPainter& painter) const;
    void DrawPoints(QPainter& painter, bool cars);
    void DrawFaint(QPainter& painter);
    void DrawLegend(QPainter& painter) const;
    bool IsFaintShown(std::size_t point) const noexcept {
        const MapPoints& faint = folder_->points;
        if (faint.flags[point] & (kNoPosition | kFarPoint)) return false;
        if (left_out_[folder_->file[point]]) return false;
        return area_ < 0 || faint.Area(point) == area_;
    }
    QString ModelText(std::int32_t model) const;
    void DrawFar(QPainter& painter);
    void DrawSelection(QPainter& painter);
    void DrawScaleBar(QPainter& painter) const;
    // Visits every point whose place may lie in the view: the grid's cells
    // in sight when zoomed in, else every point in [from, to).
    template <typename Visit>
    void ForEachInView(const MapGrid& grid, std::size_t from, std::size_t to, Visit&& visit,
                       const MapBounds& bounds) const;
    void CountHidden();

    MapPoints points_;
    // Instances and cars apart, so each pass walks only its own.
    MapGrid instance_grid_;
    MapGrid car_grid_;
    std::optional<std::vector<LodTarget>> lods_;
    std::shared_ptr<const MapFolder> folder_;
    std::vector<std::uint8_t> left_out_;  // per folder file: the open file, not drawn
    std::size_t faint_count_ = 0;
    MapGrid faint_grid_;
    std::vector<std::uint32_t> in_view_;  // per folder file, at the last render
    std::vector<LegendLine> legend_;
    std::size_t legend_more_ = 0;
    struct FaintMark {
        std::uint16_t file;
        QRect rect;
    };
    std::vector<FaintMark> faint_marks_;
    // Far points, for their arrows: their place on the frame, and which way
    // the arrow points.
    struct FarPoint {
        float x, y;
        std::uint32_t point;
        std::uint8_t direction;
    };
    std::vector<FarPoint> far_;
    QString file_name_;
    QString lod_file_name_;
    MenuLanguage language_ = MenuLanguage::English;
    int area_ = 0;
    std::size_t hidden_ = 0;
    std::size_t broken_ = 0;

    double scale_ = 0.1;
    bool fitted_ = false;  // not moved since the last Fit
    QPointF centre_;

    std::vector<std::uint32_t> selection_;

    QImage layer_;
    bool layer_stale_ = true;
    // One byte a pixel block: a mark is already drawn there this pass.
    std::vector<std::uint8_t> covered_;
    // Batches handed to the painter, kept between frames.
    std::vector<QRect> marks_;
    std::vector<QLineF> lines_;

    enum class Drag { None, Pending, Pan, Band };
    Drag drag_ = Drag::None;
    QPoint press_;
    QPoint last_;
    QRect band_;
};

}  // namespace velmora
