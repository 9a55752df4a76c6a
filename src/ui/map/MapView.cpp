/*
 * Keeps the open file's points, the folder beneath, the selection and the view, and turns them
 * into a picture and into answers to picking. Setters other than SetSelection end in Changed when
 * they change something; it marks the cached layer stale and schedules a paint, and paintEvent
 * then redraws the layer and paints the selection and labels on top. Points are named by index,
 * instances first and then cars, so the indices in selection_, far_ and lost_own_ hold only for
 * the present points_. Painting and picking share View(), which adds the widget's present size.
 */
#include "MapView.h"

#include <utility>

#include <QPainter>

#include "MapPointTexts.h"
#include "check/stream_name.h"

namespace velmora {

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MapView"));
    // Without tracking, moves arrive only while a button is held, and PointerMoved would not
    // follow the bare pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(200, 150);
}

void MapView::SetPoints(MapPoints points, std::optional<std::vector<LodTarget>> lods,
                        const QString& file_name, const QString& lod_file_name) {
    points_ = std::move(points);
    lods_ = std::move(lods);
    file_name_ = file_name;
    lod_file_name_ = lod_file_name;
    // Indices below points_.instances are instances, the rest cars. CountHidden must mark the
    // grids with these same ranges.
    instance_grid_.Build(points_, 0, points_.instances);
    car_grid_.Build(points_, points_.instances, points_.size());
    far_.clear();
    for (std::size_t i = 0; i < points_.size(); ++i)
        if ((points_.flags[i] & (kFarPoint | kNoPosition)) == kFarPoint)
            far_.push_back({points_.PlaceX(i), points_.PlaceY(i), static_cast<std::uint32_t>(i),
                            MapFarDirectionOf(points_.x[i], points_.y[i])});
    selection_.clear();
    lost_own_.clear();
    // Set before CountHidden and Fit, which both ask IsShown and so depend on the area.
    area_ = 0;
    CountHidden();
    Fit();
}

void MapView::SetFolder(std::shared_ptr<const MapFolder> folder, std::string_view open_name) {
    // The grid depends on the folder alone: kept when only the file changes.
    const bool same = folder == folder_;
    folder_ = std::move(folder);
    lost_beneath_.clear();  // named by the folder's points: given again with it
    left_out_.clear();
    faint_count_ = 0;
    if (folder_) {
        const std::string key = check::NameKey(open_name);
        left_out_.resize(folder_->files.size(), 0);
        for (std::size_t f = 0; f < folder_->files.size(); ++f) {
            const MapFolderFile& file = folder_->files[f];
            // More than one file can match, and an empty key leaves none out.
            left_out_[f] = !key.empty() && check::NameKey(file.name) == key;
            if (left_out_[f]) continue;
            for (std::uint32_t i = file.first; i < file.first + file.count; ++i)
                if (!(folder_->points.flags[i] & (kNoPosition | kFarPoint))) ++faint_count_;
        }
        // The grid holds the left-out files too; FaintFilter drops them when painting and picking,
        // so another open file needs no rebuild.
        if (!same) faint_grid_.Build(folder_->points, 0, folder_->points.size());
    } else {
        faint_grid_ = MapGrid();
    }
    legend_ = MapLegend();
    Changed();
}

void MapView::SetLostLods(std::vector<std::uint32_t> own, std::vector<std::uint32_t> beneath) {
    if (own == lost_own_ && beneath == lost_beneath_) return;
    lost_own_ = std::move(own);
    lost_beneath_ = std::move(beneath);
    Changed();
}

void MapView::SetLods(std::optional<std::vector<LodTarget>> lods, const QString& lod_file_name) {
    // An edit of the folder gives the same LODs again, mostly: counting
    // over every point is kept for a change.
    if (lods == lods_ && lod_file_name == lod_file_name_) return;
    lods_ = std::move(lods);
    lod_file_name_ = lod_file_name;
    CountHidden();
    Changed();
}

void MapView::SetLanguage(MenuLanguage language) {
    language_ = language;
    Changed();
}

void MapView::ShowArea(int area) {
    if (area == area_) return;
    area_ = area;
    CountHidden();
    Changed();
}

// Brings the grids' marks, hidden_ and broken_ in line with the points, area_ and lods_, so it has
// to run after a change to any of them.
void MapView::CountHidden() {
    // The cells that far-out frames draw: those with a point shown that is
    // drawn as a mark (far points have arrows).
    const auto marked = [this](std::size_t i) { return IsShown(i) && !(points_.flags[i] & kFarPoint); };
    instance_grid_.MarkShown(points_, 0, points_.instances, marked);
    car_grid_.MarkShown(points_, points_.instances, points_.size(), marked);
    hidden_ = 0;
    broken_ = 0;
    for (std::size_t i = 0; i < points_.instances; ++i) {
        if (points_.flags[i] & kNoPosition) continue;
        if (!IsShown(i)) {
            ++hidden_;
            continue;
        }
        const std::int32_t lod = points_.lod[i];
        // With 3 targets, LODs 0 to 2 are links, -1 means none, and 3 or -2 count as broken.
        // Hidden instances were skipped above, so the count is for the area shown.
        if (lods_ && lod != -1 && (lod < 0 || static_cast<std::size_t>(lod) >= lods_->size())) ++broken_;
    }
}

// The view.

void MapView::Fit() {
    // With no point shown the bounds stay empty, and the transform falls back to the whole world.
    MapBounds shown;
    for (std::size_t i = 0; i < points_.size(); ++i)
        if (IsShown(i)) shown.Hold(points_.PlaceX(i), points_.PlaceY(i));
    MapTransform view = View();
    view.Fit(shown);
    // Passing true makes resizeEvent fit again at each new size, until a zoom, a pan or a centring
    // passes false.
    MoveTo(view, true);
}

void MapView::ZoomBy(double factor, QPointF around) {
    MapTransform view = View();
    view.ZoomBy(factor, around);
    MoveTo(view, false);
}

void MapView::PanBy(QPointF pixels) {
    MapTransform view = View();
    view.PanBy(pixels);
    MoveTo(view, false);
}

void MapView::CentreOn(QPointF world) {
    MapTransform view = View();
    view.centre = world;
    MoveTo(view, false);
}

void MapView::MoveTo(const MapTransform& view, bool fitted) {
    view_ = view;
    fitted_ = fitted;
    Changed();
}

void MapView::Changed() {
    layer_stale_ = true;
    // update() only schedules the paint, so directly connected ViewChanged listeners run before
    // the new layer has filled legend_.
    update();
    emit ViewChanged();
}

// Picking.

std::optional<std::size_t> MapView::PointAt(QPointF pixel, double radius) const {
    return NearestPoint({&instance_grid_, &car_grid_}, points_, View(), pixel, radius,
                        [this](std::size_t i) { return IsShown(i); });
}

std::optional<std::size_t> MapView::FaintPointAt(QPointF pixel, double radius) const {
    // FaintFilter dereferences folder_, so it must not be built without one.
    if (!folder_) return std::nullopt;
    return NearestPoint({&faint_grid_}, folder_->points, View(), pixel, radius, FaintFilter());
}

std::vector<std::uint32_t> MapView::PointsIn(const QRectF& pixels) const {
    return PointsInPixels({&instance_grid_, &car_grid_}, points_, View(), pixels,
                          [this](std::size_t i) { return IsShown(i); });
}

// The selection is painted over the cached layer, so a new one by itself needs just update(); the
// layer goes stale only when the area or the centre changes.
void MapView::SetSelection(std::vector<std::uint32_t> points, bool centre_when_off_screen) {
    selection_ = std::move(points);
    if (centre_when_off_screen) {
        ShowAreaOfHiddenSelection();
        if (const std::optional<QPointF> centre = CentreToShow(points_, selection_, View())) {
            view_.centre = *centre;
            fitted_ = false;
            layer_stale_ = true;
            emit ViewChanged();
        }
    }
    update();
}

// With area 0 shown, a selection lying in areas 3 and 5, in that order, switches to 3; a single
// selected point that is already shown leaves the area alone. Points without a position cannot
// choose the area.
void MapView::ShowAreaOfHiddenSelection() {
    if (area_ < 0) return;
    const std::uint32_t* hidden = nullptr;
    for (const std::uint32_t& i : selection_) {
        if (IsShown(i)) return;
        if (!hidden && !(points_.flags[i] & kNoPosition)) hidden = &i;
    }
    if (hidden) ShowArea(points_.Area(*hidden));
}

QString MapView::ToolTipAt(QPointF pixel) const {
    // Points on one spot: within a pixel of the one described.
    constexpr double kSpot = 1.0;
    const MapTransform view = View();
    const auto shown = [this](std::size_t i) { return IsShown(i); };
    // The open file's points win even where a folder point lies nearer.
    if (const std::optional<std::size_t> hit = PointAt(pixel)) {
        const QPointF at = view.ToScreen(points_.PlaceX(*hit), points_.PlaceY(*hit));
        // Measured from the point found, not from the pointer, which may be some pixels off. The
        // search returns that point too, so it is erased before the others are named.
        std::vector<std::uint32_t> here = PointsNear({&instance_grid_, &car_grid_}, points_, view, at, kSpot, shown);
        std::erase(here, static_cast<std::uint32_t>(*hit));
        return DescribePoint(*hit) +
               NameOthersHere(points_, here, {file_name_, lods_, lod_file_name_, folder_.get(), language_});
    }
    if (const std::optional<std::size_t> hit = FaintPointAt(pixel)) {
        const QPointF at = view.ToScreen(folder_->points.x[*hit], folder_->points.y[*hit]);
        std::vector<std::uint32_t> here = PointsNear({&faint_grid_}, folder_->points, view, at, kSpot, FaintFilter());
        std::erase(here, static_cast<std::uint32_t>(*hit));
        return DescribeFaintPoint(*hit) + NameFolderOthersHere(*folder_, here, language_);
    }
    return {};
}

QString MapView::DescribePoint(std::size_t point) const {
    return DescribeMapPoint(points_, point, {file_name_, lods_, lod_file_name_, folder_.get(), language_});
}

QString MapView::DescribeFaintPoint(std::size_t point) const {
    return DescribeFolderPoint(*folder_, point, language_);
}

std::size_t MapView::MemoryBytes() const noexcept {
    std::size_t lods = 0;
    if (lods_)
        for (const LodTarget& t : *lods_) lods += sizeof t + t.id.capacity() + t.model.capacity();
    return points_.MemoryBytes() + instance_grid_.MemoryBytes() + car_grid_.MemoryBytes() +
           far_.capacity() * sizeof(MapFarPoint) + selection_.capacity() * sizeof(std::uint32_t) +
           static_cast<std::size_t>(layer_.sizeInBytes()) + scratch_.MemoryBytes() + lods +
           (folder_ ? folder_->MemoryBytes() : 0) + faint_grid_.MemoryBytes() + left_out_.capacity();
}

// Painting.

MapKeyKinds MapView::KeyKinds() const noexcept {
    MapKeyKinds kinds;
    kinds.instances = points_.instances > points_.no_position_instances;
    kinds.cars = points_.cars > points_.no_position_cars;
    kinds.links = lods_.has_value() && points_.instances > 0;
    kinds.broken = broken_ > 0 || LostLodCount() > 0;
    kinds.far = !far_.empty();
    kinds.selected = !selection_.empty();
    return kinds;
}

void MapView::RenderLayer() {
    const qreal ratio = devicePixelRatioF();
    // The image is sized in device pixels while painting uses widget units: at ratio 1.5 a 600 ×
    // 400 widget gets 900 × 600 pixels, and the ratio set on the image makes the two agree.
    const QSize pixels = size() * ratio;
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_RGB32);
    layer_.setDevicePixelRatio(ratio);
    layer_.fill(kMapBackground);
    QPainter painter(&layer_);
    const MapTransform view = View();
    // Later layers cover earlier ones: the folder's points lie beneath the links, the links
    // beneath the marks, and cars beneath instances.
    PaintGrid(painter, view);
    legend_ = folder_ && faint_count_ ? PaintFaint(painter, view, faint_grid_, FaintFilter(), scratch_) : MapLegend();
    if (lods_) PaintLinks(painter, view, points_, *lods_, area_);
    if (folder_) PaintLostLods(painter, view, folder_->points, lost_beneath_, area_);
    PaintLostLods(painter, view, points_, lost_own_, area_);
    PaintPoints(painter, view, points_, car_grid_, true, area_, scratch_);
    PaintPoints(painter, view, points_, instance_grid_, false, area_, scratch_);
    PaintFar(painter, view, points_, far_, area_, scratch_);
    layer_stale_ = false;
}

void MapView::paintEvent(QPaintEvent* /*event*/) {
    // The size test also catches a move to a screen with another pixel ratio, which sets no flag
    // here.
    if (layer_stale_ || layer_.size() != size() * devicePixelRatioF()) RenderLayer();
    QPainter painter(this);
    painter.drawImage(0, 0, layer_);
    const MapTransform view = View();
    PaintSelection(painter, view, points_, selection_, area_, scratch_);
    if (drag_ == Drag::Band) {
        painter.setPen(QPen(kSelectionColour, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        // A drag up or to the left gives the band a negative size, hence normalized().
        painter.drawRect(band_.normalized());
    }
    PaintGridLabels(painter, view);
    PaintScaleBar(painter, view, language_);
    // RenderLayer fills legend_, so the legend can be painted only after the layer is up to date.
    PaintLegend(painter, view, KeyKinds(), legend_, folder_.get(), language_);
    if (hasFocus()) {
        painter.setPen(QPen(kMapFrameColour, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

}  // namespace velmora
