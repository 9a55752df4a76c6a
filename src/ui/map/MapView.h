#pragma once

// The map itself: a top-down view of the open file's points, north (+Y) up.
// This widget keeps what is shown and routes the window system's events;
// the jobs are elsewhere: the view transform (MapTransform.h), the layers
// that paint (MapLayers.h), picking (MapPicking.h) and the tooltip's texts
// (MapPointTexts.h). The grid, the folder beneath, the LOD links and the
// points are painted into a cached image that is redrawn only when the
// view, the points or the area shown change; the selection, the legend, the
// rubber band and the scale bar are painted over it each time.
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

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QWidget>

#include "desk/map_folder.h"
#include "MapGrid.h"
#include "desk/map_lod_targets.h"
#include "desk/map_points.h"
#include "MapLayers.h"
#include "MapPicking.h"
#include "MapTransform.h"
#include "MenuCaptions.h"

namespace velmora {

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
    bool IsShown(std::size_t point) const noexcept { return points_.IsShownIn(point, area_); }
    // Instances with a position that the area shown hides.
    std::size_t HiddenCount() const noexcept { return hidden_; }
    // Instances whose LOD is neither -1 nor one of the text IPL's instances.
    std::size_t BrokenLinkCount() const noexcept { return broken_; }
    // Instances whose LOD an edit removed, drawn as broken links: points of
    // the open file, and of the folder beneath.
    void SetLostLods(std::vector<std::uint32_t> own, std::vector<std::uint32_t> beneath);
    std::size_t LostLodCount() const noexcept { return lost_own_.size() + lost_beneath_.size(); }
    // Points drawn on the frame's edge with an arrow.
    std::size_t FarCount() const noexcept { return far_.size(); }

    // The view: `scale` pixels a unit, `centre` the world point in the
    // widget's middle.
    void Fit();
    void ZoomBy(double factor, QPointF around);
    void PanBy(QPointF pixels);
    void CentreOn(QPointF world);
    double Scale() const noexcept { return view_.scale; }
    QPointF Centre() const noexcept { return view_.centre; }
    QPointF ToScreen(double x, double y) const noexcept { return View().ToScreen(x, y); }
    QPointF ToWorld(QPointF pixel) const noexcept { return View().ToWorld(pixel); }

    // The nearest shown point within `radius` pixels of `pixel`.
    std::optional<std::size_t> PointAt(QPointF pixel, double radius = kPickRadius) const;
    // The shown points inside the rectangle (pixels), ascending.
    std::vector<std::uint32_t> PointsIn(const QRectF& pixels) const;

    // Marks these points (ascending); when every one of them with a place
    // is off screen, centres the view on them, after switching to the area
    // of the first when the area shown hides them all.
    void SetSelection(std::vector<std::uint32_t> points, bool centre_when_off_screen);
    const std::vector<std::uint32_t>& Selection() const noexcept { return selection_; }

    // The game folder's point is drawn (in the area shown, not the open file's).
    bool IsFaintShown(std::size_t point) const noexcept { return folder_ && FaintFilter()(point); }

    // The nearest game folder point drawn within `radius` pixels.
    std::optional<std::size_t> FaintPointAt(QPointF pixel, double radius = kPickRadius) const;

    // What the tooltip says about a point, and about a game folder point.
    QString DescribePoint(std::size_t point) const;
    QString DescribeFaintPoint(std::size_t point) const;
    // The tooltip at `pixel`: the nearest point described, then the others
    // on its spot named; the open file's points before the folder's. Empty
    // where there is no point.
    QString ToolTipAt(QPointF pixel) const;

    // The legend as last drawn: files with points in view, most first (at
    // most kLegendLines), and how many more files have points in view.
    using LegendLine = MapLegendLine;
    const std::vector<LegendLine>& Legend() const noexcept { return legend_.lines; }
    std::size_t LegendMore() const noexcept { return legend_.more; }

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
    void showEvent(QShowEvent* event) override;

private:
    // The transform at the widget's present size.
    MapTransform View() const noexcept {
        MapTransform view = view_;
        view.width = width();
        view.height = height();
        return view;
    }
    // The view moved to `view`: the cached layer is stale.
    void MoveTo(const MapTransform& view, bool fitted);
    void Changed();
    void RenderLayer();
    MapFaintFilter FaintFilter() const noexcept { return {*folder_, left_out_, area_}; }
    void CountHidden();
    // The selection lies only in areas not shown: the first one's is shown.
    void ShowAreaOfHiddenSelection();
    MapKeyKinds KeyKinds() const noexcept;

    MapPoints points_;
    // Instances and cars apart, so each pass walks only its own.
    MapGrid instance_grid_;
    MapGrid car_grid_;
    std::optional<std::vector<LodTarget>> lods_;
    std::shared_ptr<const MapFolder> folder_;
    std::vector<std::uint8_t> left_out_;  // per folder file: the open file, not drawn
    std::size_t faint_count_ = 0;
    MapGrid faint_grid_;
    MapLegend legend_;
    std::vector<MapFarPoint> far_;
    QString file_name_;
    QString lod_file_name_;
    MenuLanguage language_ = MenuLanguage::English;
    int area_ = 0;
    std::size_t hidden_ = 0;
    std::size_t broken_ = 0;
    std::vector<std::uint32_t> lost_own_, lost_beneath_;

    MapTransform view_;    // its size filled in by View()
    bool fitted_ = false;  // not moved since the last Fit

    std::vector<std::uint32_t> selection_;

    QImage layer_;
    bool layer_stale_ = true;
    MapScratch scratch_;

    enum class Drag { None, Pending, Pan, Band };
    Drag drag_ = Drag::None;
    QPoint press_;
    QPoint last_;
    QRect band_;
};

}  // namespace velmora
