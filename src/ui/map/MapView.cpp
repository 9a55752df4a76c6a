#include "MapView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include "MapTexts.h"
#include "check/stream_name.h"

namespace velmora {

namespace {

// Marks go to the painter in batches of this many.
constexpr std::size_t kBatch = 16384;
// A drag shorter than this is a click.
constexpr int kDragStart = 4;
// The fine grid shows once its lines are this far apart.
constexpr double kFineGridPixels = 10.0;
// Grid labels stand at least this far apart.
constexpr double kLabelPixels = 64.0;
// How far in and out the view goes, in pixels a unit.
constexpr double kMaxScale = 64.0;
constexpr double kZoomStep = 1.25;

QString Number(double value) { return QString::number(value, 'g', 7); }

// Where a far point's arrow points on the screen: outward on each axis it
// is far on. One of eight directions, indexing kFarDirections.
constexpr double kDiagonal = 0.70710678118654752;
const QPointF kFarDirections[8] = {{-kDiagonal, -kDiagonal}, {-1, 0}, {-kDiagonal, kDiagonal}, {0, -1},
                                   {0, 1},  {kDiagonal, -kDiagonal}, {1, 0}, {kDiagonal, kDiagonal}};

std::uint8_t FarDirectionOf(float x, float y) {
    const int dx = std::fabs(x) > kFarBeyond ? (x < 0 ? -1 : 1) : 0;
    const int dy = std::fabs(y) > kFarBeyond ? (y < 0 ? 1 : -1) : 0;  // screen y grows down
    const int code = 3 * (dx + 1) + (dy + 1);
    return static_cast<std::uint8_t>(code < 4 ? code : code - 1);
}

// A ring of eight segments around `at`, for drawing many in one call.
void AddRing(std::vector<QLineF>& lines, QPointF at, double radius) {
    constexpr int kSides = 8;
    QPointF previous = at + QPointF(radius, 0);
    for (int k = 1; k <= kSides; ++k) {
        const double angle = 2.0 * 3.14159265358979323846 * k / kSides;
        const QPointF next = at + QPointF(radius * std::cos(angle), radius * std::sin(angle));
        lines.emplace_back(previous, next);
        previous = next;
    }
}

// Ten hues that stay apart when paled, none the open file's blue or its
// cars' orange.
// clang-format off
constexpr QRgb kFilePalette[] = {
    0x2ca02c, 0xd62728, 0x9467bd, 0x8c564b, 0xe377c2,
    0x17becf, 0xbcbd22, 0x7f7f7f, 0x6b8e23, 0xc71585,
};
// clang-format on

}  // namespace

QColor MapFileColour(std::size_t file) {
    // Half-way to the background: beneath, not beside, the open file.
    const QColor full(kFilePalette[file % std::size(kFilePalette)]);
    const auto mix = [](int a, int b) { return (a + b) / 2; };
    return QColor(mix(full.red(), kMapBackground.red()), mix(full.green(), kMapBackground.green()),
                  mix(full.blue(), kMapBackground.blue()));
}

MapView::MapView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MapView"));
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
    instance_grid_.Build(points_, 0, points_.instances);
    car_grid_.Build(points_, points_.instances, points_.size());
    far_.clear();
    for (std::size_t i = 0; i < points_.size(); ++i)
        if ((points_.flags[i] & (kFarPoint | kNoPosition)) == kFarPoint)
            far_.push_back({points_.PlaceX(i), points_.PlaceY(i), static_cast<std::uint32_t>(i),
                            FarDirectionOf(points_.x[i], points_.y[i])});
    selection_.clear();
    area_ = 0;
    CountHidden();
    Fit();
}

void MapView::SetFolder(std::shared_ptr<const MapFolder> folder, std::string_view open_name) {
    // The grid depends on the folder alone: kept when only the file changes.
    const bool same = folder == folder_;
    folder_ = std::move(folder);
    left_out_.clear();
    faint_count_ = 0;
    if (folder_) {
        const std::string key = check::NameKey(open_name);
        left_out_.resize(folder_->files.size(), 0);
        for (std::size_t f = 0; f < folder_->files.size(); ++f) {
            const MapFolderFile& file = folder_->files[f];
            left_out_[f] = !key.empty() && check::NameKey(file.name) == key;
            if (left_out_[f]) continue;
            for (std::uint32_t i = file.first; i < file.first + file.count; ++i)
                if (!(folder_->points.flags[i] & (kNoPosition | kFarPoint))) ++faint_count_;
        }
        if (!same) faint_grid_.Build(folder_->points, 0, folder_->points.size());
    } else {
        faint_grid_ = MapGrid();
    }
    in_view_.assign(left_out_.size(), 0);
    legend_.clear();
    legend_more_ = 0;
    Changed();
}

void MapView::SetLods(std::optional<std::vector<LodTarget>> lods, const QString& lod_file_name) {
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
        if (lods_ && lod != -1 && (lod < 0 || static_cast<std::size_t>(lod) >= lods_->size())) ++broken_;
    }
}

// The view.

QPointF MapView::ToScreen(double x, double y) const noexcept {
    return {width() / 2.0 + (x - centre_.x()) * scale_, height() / 2.0 - (y - centre_.y()) * scale_};
}

QPointF MapView::ToWorld(QPointF pixel) const noexcept {
    return {centre_.x() + (pixel.x() - width() / 2.0) / scale_,
            centre_.y() - (pixel.y() - height() / 2.0) / scale_};
}

void MapView::Fit() {
    // The shown points, or the world when there are none.
    double min_x = kWorldHalf, min_y = kWorldHalf, max_x = -kWorldHalf, max_y = -kWorldHalf;
    bool any = false;
    for (std::size_t i = 0; i < points_.size(); ++i) {
        if (!IsShown(i)) continue;
        const double x = points_.PlaceX(i), y = points_.PlaceY(i);
        min_x = std::min(min_x, x);
        max_x = std::max(max_x, x);
        min_y = std::min(min_y, y);
        max_y = std::max(max_y, y);
        any = true;
    }
    if (!any) min_x = min_y = -kWorldHalf, max_x = max_y = kWorldHalf;
    // A single place gets a neighbourhood around it.
    const double span_x = std::max(max_x - min_x, 100.0);
    const double span_y = std::max(max_y - min_y, 100.0);
    centre_ = QPointF((min_x + max_x) / 2, (min_y + max_y) / 2);
    const double margin = 24.0;
    scale_ = std::min((std::max(width(), 50) - 2 * margin) / span_x, (std::max(height(), 50) - 2 * margin) / span_y);
    ClampScale();
    fitted_ = true;
    Changed();
}

void MapView::ClampScale() {
    // Out to where the frame of a far point still shows, in to a few
    // pixels a unit.
    const double min_scale = std::max(width(), height()) / (8.0 * kFarBeyond);
    scale_ = std::clamp(scale_, min_scale, kMaxScale);
}

void MapView::ZoomBy(double factor, QPointF around) {
    fitted_ = false;
    const QPointF world = ToWorld(around);
    scale_ *= factor;
    ClampScale();
    // The world point under `around` stays there.
    centre_ = QPointF(world.x() - (around.x() - width() / 2.0) / scale_,
                      world.y() + (around.y() - height() / 2.0) / scale_);
    Changed();
}

void MapView::PanBy(QPointF pixels) {
    fitted_ = false;
    centre_ -= QPointF(pixels.x() / scale_, -pixels.y() / scale_);
    Changed();
}

void MapView::CentreOn(QPointF world) {
    fitted_ = false;
    centre_ = world;
    Changed();
}

void MapView::Changed() {
    layer_stale_ = true;
    update();
    emit ViewChanged();
}

// Picking.

std::optional<std::size_t> MapView::PointAt(QPointF pixel, double radius) const {
    const QPointF a = ToWorld(pixel - QPointF(radius, radius));
    const QPointF b = ToWorld(pixel + QPointF(radius, radius));
    std::optional<std::size_t> best;
    const double reach = radius * radius;
    double best_distance = reach;
    const auto visit = [&](std::uint32_t i) {
                          if (!IsShown(i)) return;
                          const QPointF at = ToScreen(points_.PlaceX(i), points_.PlaceY(i));
                          const double dx = at.x() - pixel.x(), dy = at.y() - pixel.y();
                          const double distance = dx * dx + dy * dy;
                          if (distance > reach) return;
                          // Of two at the same distance, the one listed first.
                          if (!best || distance < best_distance || (distance == best_distance && i < *best)) {
                              best_distance = distance;
                              best = i;
                          }
                      };
    for (const MapGrid* grid : {&instance_grid_, &car_grid_})
        grid->ForEachNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                          static_cast<float>(a.y()), visit);
    return best;
}

std::optional<std::size_t> MapView::FaintPointAt(QPointF pixel, double radius) const {
    if (!folder_) return std::nullopt;
    const MapPoints& faint = folder_->points;
    const QPointF a = ToWorld(pixel - QPointF(radius, radius));
    const QPointF b = ToWorld(pixel + QPointF(radius, radius));
    std::optional<std::size_t> best;
    double best_distance = radius * radius;
    faint_grid_.ForEachNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                            static_cast<float>(a.y()), [&](std::uint32_t i) {
                                if (!IsFaintShown(i)) return;
                                const QPointF at = ToScreen(faint.x[i], faint.y[i]);
                                const double dx = at.x() - pixel.x(), dy = at.y() - pixel.y();
                                const double distance = dx * dx + dy * dy;
                                if (distance > best_distance) return;
                                // Of two at the same distance, the first in load order.
                                if (!best || distance < best_distance || (distance == best_distance && i < *best)) {
                                    best_distance = distance;
                                    best = i;
                                }
                            });
    return best;
}

std::vector<std::uint32_t> MapView::PointsIn(const QRectF& pixels) const {
    const QRectF r = pixels.normalized();
    const QPointF a = ToWorld(r.topLeft());
    const QPointF b = ToWorld(r.bottomRight());
    std::vector<std::uint32_t> found;
    for (const MapGrid* grid : {&instance_grid_, &car_grid_})
        grid->ForEachNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                          static_cast<float>(a.y()), [&](std::uint32_t i) {
                              if (!IsShown(i)) return;
                              const double x = points_.PlaceX(i), y = points_.PlaceY(i);
                              if (x >= a.x() && x <= b.x() && y >= b.y() && y <= a.y()) found.push_back(i);
                          });
    std::sort(found.begin(), found.end());
    return found;
}

void MapView::SetSelection(std::vector<std::uint32_t> points, bool centre_when_off_screen) {
    selection_ = std::move(points);
    if (centre_when_off_screen) {
        const QRectF view = rect();
        double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
        bool placed = false, seen = false;
        for (const std::uint32_t i : selection_) {
            if (points_.flags[i] & kNoPosition) continue;
            const double x = points_.PlaceX(i), y = points_.PlaceY(i);
            if (!placed) min_x = max_x = x, min_y = max_y = y;
            min_x = std::min(min_x, x), max_x = std::max(max_x, x);
            min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            placed = true;
            if (view.contains(ToScreen(x, y))) {
                seen = true;
                break;
            }
        }
        if (placed && !seen) {
            // The rest of the selection's extent, now that none is in sight.
            for (const std::uint32_t i : selection_) {
                if (points_.flags[i] & kNoPosition) continue;
                const double x = points_.PlaceX(i), y = points_.PlaceY(i);
                min_x = std::min(min_x, x), max_x = std::max(max_x, x);
                min_y = std::min(min_y, y), max_y = std::max(max_y, y);
            }
            centre_ = QPointF((min_x + max_x) / 2, (min_y + max_y) / 2);
            fitted_ = false;
            layer_stale_ = true;
            emit ViewChanged();
        }
    }
    update();
}

QString MapView::DescribePoint(std::size_t i) const {
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, language_, count); };
    const bool car = points_.IsCar(i);
    const std::size_t number = car ? i - points_.instances + 1 : i + 1;
    QString lines = file_name_ + QStringLiteral(": ") +
                    text(car ? MapTextId::Car : MapTextId::Record, static_cast<long long>(number)) +
                    QStringLiteral(" (") + text(MapTextId::Line, static_cast<long long>(points_.RowOf(i) + 1)) +
                    QStringLiteral(")");
    lines += QStringLiteral("\n") + text(MapTextId::Model) + QStringLiteral(" ") + ModelText(points_.model[i]);
    lines += QStringLiteral("\n") + text(MapTextId::Position) + QStringLiteral(" ") + Number(points_.x[i]) +
             QStringLiteral(", ") + Number(points_.y[i]) + QStringLiteral(", ") + Number(points_.z[i]);
    if (car) return lines;
    lines += QStringLiteral("\n") + text(MapTextId::Interior) + QStringLiteral(" ") +
             QString::number(static_cast<std::int32_t>(points_.interior[i]));
    const std::int32_t lod = points_.lod[i];
    lines += QStringLiteral("\n") + text(MapTextId::Lod) + QStringLiteral(" ");
    if (lod == -1) return lines + text(MapTextId::LodNone);
    lines += QString::number(lod);
    if (!lods_) return lines;
    if (lod < 0 || static_cast<std::size_t>(lod) >= lods_->size()) return lines + QStringLiteral(" ") + text(MapTextId::LodNowhere);
    const LodTarget& target = (*lods_)[static_cast<std::size_t>(lod)];
    return lines + QStringLiteral(" -> ") + lod_file_name_ + QStringLiteral(" ") +
           text(MapTextId::Line, target.line) + QStringLiteral(" (") + QString::fromStdString(target.id) +
           QStringLiteral(", ") + QString::fromStdString(target.model) + QStringLiteral(")");
}

QString MapView::ModelText(std::int32_t model) const {
    QString text = QString::number(model);
    if (folder_) {
        const std::string_view name = folder_->ModelName(model);
        if (!name.empty())
            text += QStringLiteral(" (") + QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
                    QStringLiteral(")");
    }
    return text;
}

QString MapView::DescribeFaintPoint(std::size_t i) const {
    const auto text = [&](MapTextId id, long long count = 0) { return MapText(id, language_, count); };
    const MapPoints& faint = folder_->points;
    const MapFolderFile& file = folder_->files[folder_->file[i]];
    QString lines = QString::fromStdString(file.place) + QStringLiteral(": ") +
                    text(file.stream ? MapTextId::Record : MapTextId::Line, folder_->number[i]);
    lines += QStringLiteral("\n") + text(MapTextId::Model) + QStringLiteral(" ") + ModelText(faint.model[i]);
    lines += QStringLiteral("\n") + text(MapTextId::Position) + QStringLiteral(" ") + Number(faint.x[i]) +
             QStringLiteral(", ") + Number(faint.y[i]) + QStringLiteral(", ") + Number(faint.z[i]);
    lines += QStringLiteral("\n") + text(MapTextId::Interior) + QStringLiteral(" ") +
             QString::number(static_cast<std::int32_t>(faint.interior[i]));
    const std::int32_t lod = faint.lod[i];
    lines += QStringLiteral("\n") + text(MapTextId::Lod) + QStringLiteral(" ");
    return lines + (lod == -1 ? text(MapTextId::LodNone) : QString::number(lod));
}

std::size_t MapView::MemoryBytes() const noexcept {
    std::size_t lods = 0;
    if (lods_)
        for (const LodTarget& t : *lods_) lods += sizeof t + t.id.capacity() + t.model.capacity();
    return points_.MemoryBytes() + instance_grid_.MemoryBytes() + car_grid_.MemoryBytes() + far_.capacity() * sizeof(FarPoint) +
           selection_.capacity() * sizeof(std::uint32_t) + static_cast<std::size_t>(layer_.sizeInBytes()) +
           covered_.capacity() + marks_.capacity() * sizeof(QRect) + lines_.capacity() * sizeof(QLineF) + lods +
           (folder_ ? folder_->MemoryBytes() : 0) + faint_grid_.MemoryBytes() + left_out_.capacity() +
           in_view_.capacity() * sizeof(std::uint32_t) + faint_marks_.capacity() * sizeof(FaintMark);
}

// Painting.

template <typename Visit>
void MapView::ForEachInView(const MapGrid& grid, std::size_t from, std::size_t to, Visit&& visit,
                            const MapBounds& bounds) const {
    const QPointF a = ToWorld(QPointF(-4, -4));
    const QPointF b = ToWorld(QPointF(width() + 4, height() + 4));
    const double seen = std::max(0.0, std::min<double>(b.x(), bounds.max_x) - std::max<double>(a.x(), bounds.min_x)) *
                        std::max(0.0, std::min<double>(a.y(), bounds.max_y) - std::max<double>(b.y(), bounds.min_y));
    const double all = std::max(1.0, static_cast<double>(bounds.max_x - bounds.min_x)) *
                       std::max(1.0, static_cast<double>(bounds.max_y - bounds.min_y));
    if (seen > all / 8) {
        // Most of the points are in sight: one pass in file order is faster
        // than hopping from cell to cell.
        for (std::size_t i = from; i < to; ++i) visit(static_cast<std::uint32_t>(i));
    } else {
        grid.ForEachNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                         static_cast<float>(a.y()), visit);
    }
}

void MapView::RenderLayer() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_RGB32);
    layer_.setDevicePixelRatio(ratio);
    layer_.fill(kMapBackground);
    QPainter painter(&layer_);
    DrawGrid(painter);
    DrawFaint(painter);
    DrawLinks(painter);
    DrawPoints(painter, false);
    DrawPoints(painter, true);
    DrawFar(painter);
    layer_stale_ = false;
}

void MapView::DrawGrid(QPainter& painter) const {
    const QPointF a = ToWorld(QPointF(0, 0));
    const QPointF b = ToWorld(QPointF(width(), height()));
    const auto lines_every = [&](double step, std::vector<QLineF>& lines) {
        for (double x = std::ceil(a.x() / step) * step; x <= b.x(); x += step) {
            const double sx = std::floor(ToScreen(x, 0).x()) + 0.5;
            lines.emplace_back(sx, 0, sx, height());
        }
        for (double y = std::ceil(b.y() / step) * step; y <= a.y(); y += step) {
            const double sy = std::floor(ToScreen(0, y).y()) + 0.5;
            lines.emplace_back(0, sy, width(), sy);
        }
    };
    std::vector<QLineF> lines;
    const bool fine = 50.0 * scale_ >= kFineGridPixels;
    if (fine) {
        lines_every(50.0, lines);
        painter.setPen(QPen(kMapFineColour, 0));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    }
    // Coarse lines only where they stand apart; far out, every other or
    // every tenth.
    double coarse = 500.0;
    while (coarse * scale_ < 12.0) coarse *= 2.0;
    lines_every(coarse, lines);
    painter.setPen(QPen(kMapGridColour, 0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));

    // The world's frame.
    const QPointF top_left = ToScreen(-kWorldHalf, kWorldHalf);
    const QPointF bottom_right = ToScreen(kWorldHalf, -kWorldHalf);
    painter.setPen(QPen(kMapFrameColour, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(top_left, bottom_right));

    // Labels along the top and left edges, at the finest step whose labels
    // do not touch.
    double step = fine && 50.0 * scale_ >= kLabelPixels ? 50.0 : 500.0;
    while (step * scale_ < kLabelPixels) step *= 2.0;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(kMapLabelColour);
    // Clear of the corner where the two rows of labels meet.
    for (double x = std::ceil(a.x() / step) * step; x <= b.x(); x += step) {
        const double sx = ToScreen(x, 0).x();
        if (sx >= 36) painter.drawText(QPointF(sx + 3, 12), QString::number(x, 'f', 0));
    }
    for (double y = std::ceil(b.y() / step) * step; y <= a.y(); y += step) {
        const double sy = ToScreen(0, y).y();
        if (sy >= 28) painter.drawText(QPointF(3, sy - 3), QString::number(y, 'f', 0));
    }
}

void MapView::DrawLinks(QPainter& painter) const {
    if (!lods_) return;
    const QRectF view = QRectF(rect()).adjusted(-2, -2, 2, 2);
    std::vector<QLineF> links, broken;
    const auto flush = [&](std::vector<QLineF>& lines, const QColor& colour) {
        painter.setPen(QPen(colour, 0));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    };
    for (std::size_t i = 0; i < points_.instances; ++i) {
        const std::int32_t lod = points_.lod[i];
        if (lod == -1 || !IsShown(i)) continue;
        const QPointF from = ToScreen(points_.PlaceX(i), points_.PlaceY(i));
        if (lod < 0 || static_cast<std::size_t>(lod) >= lods_->size()) {
            if (!view.contains(from)) continue;
            // Nowhere to go: a red stroke from the point, and a ring.
            broken.emplace_back(from, from + QPointF(12, -12));
            AddRing(broken, from, 6.0);
            if (broken.size() >= kBatch) flush(broken, kBrokenColour);
            continue;
        }
        const LodTarget& target = (*lods_)[static_cast<std::size_t>(lod)];
        if (!target.placed) continue;
        const QPointF to = ToScreen(target.x, target.y);
        if (std::max(from.x(), to.x()) < view.left() || std::min(from.x(), to.x()) > view.right() ||
            std::max(from.y(), to.y()) < view.top() || std::min(from.y(), to.y()) > view.bottom())
            continue;
        links.emplace_back(from, to);
        if (links.size() >= kBatch) flush(links, kLinkColour);
    }
    flush(links, kLinkColour);
    flush(broken, kBrokenColour);
}

void MapView::DrawPoints(QPainter& painter, bool cars) {
    // Marks grow as the view zooms in; one mark per block of its size, so a
    // pixel is never painted twice in a pass.
    const int size = scale_ < 0.5 ? 2 : (scale_ < 4.0 ? 3 : 5);
    const int columns = width() / size + 3;
    const int rows = height() / size + 3;
    covered_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::vector<QRect>& marks = marks_;
    marks.clear();
    marks.reserve(kBatch);
    const QColor colour = cars ? kCarColour : kInstanceColour;
    const auto flush = [&] {
        if (cars) {
            painter.setPen(QPen(colour, 0));
            painter.setBrush(Qt::NoBrush);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        }
        painter.drawRects(marks.data(), static_cast<int>(marks.size()));
        marks.clear();
    };
    // The transform in floats, and the blocks counted from one mark outside
    // the view, so every index below is a plain product.
    const float scale = static_cast<float>(scale_);
    const float offset_x = static_cast<float>(width() / 2.0 - centre_.x() * scale_) + static_cast<float>(size);
    const float offset_y = static_cast<float>(height() / 2.0 + centre_.y() * scale_) + static_cast<float>(size);
    const float per_block = 1.0f / static_cast<float>(size);
    const float right = static_cast<float>(width() + 2 * size);
    const float bottom = static_cast<float>(height() + 2 * size);
    const int half = size / 2;
    const int area = cars ? -1 : area_;
    const float* xs = points_.x.data();
    const float* ys = points_.y.data();
    const std::uint8_t* flags = points_.flags.data();
    const std::uint32_t* interior = points_.interior.data();
    std::uint8_t* covered = covered_.data();
    const std::uint8_t kind = cars ? kCarPoint : 0;
    const std::size_t from = cars ? points_.instances : 0;
    const std::size_t to = cars ? points_.size() : points_.instances;
    const MapGrid& grid = cars ? car_grid_ : instance_grid_;
    const auto block_of = [&](float bx, float by) -> std::uint8_t& {
        return covered[static_cast<std::size_t>(by * per_block) * static_cast<std::size_t>(columns) +
                       static_cast<std::size_t>(bx * per_block)];
    };
    if (grid.CellSize() * scale <= static_cast<float>(size)) {
        // Far out, a cell is no larger than a mark: one mark in the middle
        // of each cell that holds a point shown (at most a pixel off), so a
        // frame costs the cells in view, not the points.
        const QPointF a = ToWorld(QPointF(-size, -size));
        const QPointF b = ToWorld(QPointF(width() + size, height() + size));
        grid.ForEachShownCellNear(static_cast<float>(a.x()), static_cast<float>(b.y()), static_cast<float>(b.x()),
                                  static_cast<float>(a.y()), [&](float x, float y) {
            const float bx = offset_x + x * scale;
            const float by = offset_y - y * scale;
            if (!(bx >= 0 && by >= 0 && bx < right && by < bottom)) return;
            std::uint8_t& seen = block_of(bx, by);
            if (seen) return;
            seen = 1;
            marks.emplace_back(static_cast<int>(bx) - size - half, static_cast<int>(by) - size - half, size, size);
            if (marks.size() == kBatch) flush();
        });
        flush();
        return;
    }
    ForEachInView(grid, from, to, [&](std::uint32_t i) {
        // Far points get their arrows instead, and cars a pass of their own.
        if ((flags[i] & (kCarPoint | kNoPosition | kFarPoint)) != kind) return;
        if (area >= 0 && static_cast<int>(interior[i] & 0xFF) != area) return;
        const float bx = offset_x + xs[i] * scale;
        const float by = offset_y - ys[i] * scale;
        if (!(bx >= 0 && by >= 0 && bx < right && by < bottom)) return;
        const int column = static_cast<int>(bx * per_block);
        const int row = static_cast<int>(by * per_block);
        std::uint8_t& seen = covered[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                     static_cast<std::size_t>(column)];
        if (seen) return;
        seen = 1;
        const int px = static_cast<int>(bx) - size;
        const int py = static_cast<int>(by) - size;
        marks.emplace_back(px - half, py - half, size, size);
        if (marks.size() == kBatch) flush();
    }, points_.bounds);
    flush();
}

void MapView::DrawFaint(QPainter& painter) {
    legend_.clear();
    legend_more_ = 0;
    if (!folder_ || faint_count_ == 0) return;
    const MapPoints& faint = folder_->points;
    // A small mark for every few pixels, whoever's file it is: the first
    // point in a block takes it. Counted for the legend before that. Of a size
    // no larger than the open file's marks at each zoom.
    const int size = scale_ < 0.5 ? 2 : 3;
    const int columns = width() / size + 3;
    const int rows = height() / size + 3;
    covered_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::fill(in_view_.begin(), in_view_.end(), 0);
    faint_marks_.clear();
    const float scale = static_cast<float>(scale_);
    const float offset_x = static_cast<float>(width() / 2.0 - centre_.x() * scale_) + static_cast<float>(size);
    const float offset_y = static_cast<float>(height() / 2.0 + centre_.y() * scale_) + static_cast<float>(size);
    const float right = static_cast<float>(width() + 2 * size);
    const float bottom = static_cast<float>(height() + 2 * size);
    const auto visit = [&](std::uint32_t i) {
        if (!IsFaintShown(i)) return;
        const float bx = offset_x + faint.x[i] * scale;
        const float by = offset_y - faint.y[i] * scale;
        if (!(bx >= 0 && by >= 0 && bx < right && by < bottom)) return;
        const std::uint16_t file = folder_->file[i];
        ++in_view_[file];
        std::uint8_t& seen = covered_[static_cast<std::size_t>(by) / size * static_cast<std::size_t>(columns) +
                                      static_cast<std::size_t>(bx) / size];
        if (seen) return;
        seen = 1;
        faint_marks_.push_back({file, QRect(static_cast<int>(bx) - size - size / 2,
                                            static_cast<int>(by) - size - size / 2, size, size)});
    };
    ForEachInView(faint_grid_, 0, faint.size(), visit, faint.bounds);
    // One batch a file. A pass in load order leaves the marks by file
    // already; those of the grid's cells are few (one a block) to sort.
    const auto by_file = [](const FaintMark& a, const FaintMark& b) { return a.file < b.file; };
    if (!std::is_sorted(faint_marks_.begin(), faint_marks_.end(), by_file))
        std::stable_sort(faint_marks_.begin(), faint_marks_.end(), by_file);
    std::vector<QRect>& batch = marks_;
    painter.setPen(Qt::NoPen);
    for (std::size_t k = 0; k < faint_marks_.size();) {
        const std::uint16_t file = faint_marks_[k].file;
        batch.clear();
        for (; k < faint_marks_.size() && faint_marks_[k].file == file; ++k) batch.push_back(faint_marks_[k].rect);
        painter.setBrush(MapFileColour(file));
        painter.drawRects(batch.data(), static_cast<int>(batch.size()));
    }

    for (std::size_t f = 0; f < in_view_.size(); ++f)
        if (in_view_[f]) legend_.push_back({static_cast<std::uint32_t>(f), in_view_[f]});
    std::stable_sort(legend_.begin(), legend_.end(),
                     [](const LegendLine& a, const LegendLine& b) { return a.count > b.count; });
    if (legend_.size() > kLegendLines) {
        legend_more_ = legend_.size() - kLegendLines;
        legend_.resize(kLegendLines);
    }
}

void MapView::DrawLegend(QPainter& painter) const {
    if (legend_.empty()) return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    const int swatch = 8;
    QStringList names, counts;
    int name_width = 0, count_width = 0;
    for (const LegendLine& entry : legend_) {
        names << QString::fromStdString(folder_->files[entry.file].name);
        counts << QString::number(entry.count);
        name_width = std::max(name_width, metrics.horizontalAdvance(names.back()));
        count_width = std::max(count_width, metrics.horizontalAdvance(counts.back()));
    }
    const QString more =
        legend_more_ ? MapText(MapTextId::LegendMore, language_, static_cast<long long>(legend_more_)) : QString();
    int width = swatch + 6 + name_width + 10 + count_width;
    width = std::max(width, metrics.horizontalAdvance(more));
    const int lines = static_cast<int>(legend_.size()) + (more.isEmpty() ? 0 : 1);
    const QRect box(this->width() - width - 8 - 6, 6, width + 12, lines * line + 8);
    painter.setPen(QPen(kMapGridColour, 1));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRect(box);
    int y = box.top() + 4;
    for (std::size_t k = 0; k < legend_.size(); ++k, y += line) {
        const int x = box.left() + 6;
        // The swatch in the file's colour at full strength, so it reads.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kFilePalette[legend_[k].file % std::size(kFilePalette)]));
        painter.drawRect(x, y + (line - swatch) / 2, swatch, swatch);
        painter.setPen(kMapFrameColour);
        const int k_int = static_cast<int>(k);
        painter.drawText(QRect(x + swatch + 6, y, name_width, line), Qt::AlignLeft | Qt::AlignVCenter, names[k_int]);
        painter.drawText(QRect(box.right() - 6 - count_width, y, count_width, line), Qt::AlignRight | Qt::AlignVCenter,
                         counts[k_int]);
    }
    if (!more.isEmpty()) {
        painter.setPen(kMapLabelColour);
        painter.drawText(QRect(box.left() + 6, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
    painter.restore();
}

void MapView::DrawFar(QPainter& painter) {
    // Many far points pile up on the frame: one arrow for each few pixels
    // and direction.
    std::vector<QLineF>& arrows = lines_;
    arrows.clear();
    constexpr int kCell = 4, kMargin = 24;
    const int columns = (width() + 2 * kMargin) / kCell + 1;
    const int rows = (height() + 2 * kMargin) / kCell + 1;
    covered_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    const double half_w = width() / 2.0, half_h = height() / 2.0;
    for (const FarPoint& far : far_) {
        if (!IsShown(far.point)) continue;
        const double sx = half_w + (far.x - centre_.x()) * scale_;
        const double sy = half_h - (far.y - centre_.y()) * scale_;
        if (!(sx > -kMargin + 4 && sy > -kMargin + 4 && sx < width() + kMargin - 4 && sy < height() + kMargin - 4))
            continue;
        std::uint8_t& seen = covered_[static_cast<std::size_t>((sy + kMargin) / kCell) * static_cast<std::size_t>(columns) +
                                      static_cast<std::size_t>((sx + kMargin) / kCell)];
        const auto bit = static_cast<std::uint8_t>(1u << far.direction);
        if (seen & bit) continue;
        seen |= bit;
        const QPointF at(sx, sy);
        const QPointF d = kFarDirections[far.direction];
        const QPointF tip = at + d * 14.0;
        const QPointF side(-d.y(), d.x());
        arrows.emplace_back(at, tip);
        arrows.emplace_back(tip, tip - d * 5.0 + side * 4.0);
        arrows.emplace_back(tip, tip - d * 5.0 - side * 4.0);
    }
    painter.setPen(QPen(kFarColour, 0));
    painter.drawLines(arrows.data(), static_cast<int>(arrows.size()));
}

void MapView::DrawSelection(QPainter& painter) {
    if (selection_.empty()) return;
    const int size = 7;
    const int columns = width() / size + 2;
    const int rows = height() / size + 2;
    covered_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    std::vector<QRect> marks;
    const auto flush = [&] {
        painter.setPen(QPen(kSelectionColour, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRects(marks.data(), static_cast<int>(marks.size()));
        marks.clear();
    };
    for (const std::uint32_t i : selection_) {
        if (!IsShown(i)) continue;
        const QPointF at = ToScreen(points_.PlaceX(i), points_.PlaceY(i));
        if (!(at.x() >= -size && at.y() >= -size && at.x() < width() + size && at.y() < height() + size)) continue;
        const int px = static_cast<int>(std::floor(at.x()));
        const int py = static_cast<int>(std::floor(at.y()));
        const std::size_t block = static_cast<std::size_t>((py + size) / size) * static_cast<std::size_t>(columns) +
                                  static_cast<std::size_t>((px + size) / size);
        if (block >= covered_.size() || covered_[block]) continue;
        covered_[block] = 1;
        marks.emplace_back(px - 3, py - 3, size, size);
        if (marks.size() == kBatch) flush();
    }
    flush();
}

void MapView::DrawScaleBar(QPainter& painter) const {
    // A round length of 60 to 150 pixels.
    double length = 1.0;
    while (length * scale_ < 60.0) {
        const double next = length * 10.0;
        if (length * 2.0 * scale_ >= 60.0) {
            length *= 2.0;
            break;
        }
        if (length * 5.0 * scale_ >= 60.0) {
            length *= 5.0;
            break;
        }
        length = next;
    }
    const double pixels = length * scale_;
    const QPointF left(12, height() - 14);
    const QPointF right = left + QPointF(pixels, 0);
    painter.setPen(QPen(kMapFrameColour, 2));
    painter.drawLine(left, right);
    painter.drawLine(left, left - QPointF(0, 5));
    painter.drawLine(right, right - QPointF(0, 5));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    painter.drawText(left + QPointF(0, -7), MapText(MapTextId::Units, language_, static_cast<long long>(length)));
}

void MapView::paintEvent(QPaintEvent* /*event*/) {
    if (layer_stale_ || layer_.size() != size() * devicePixelRatioF()) RenderLayer();
    QPainter painter(this);
    painter.drawImage(0, 0, layer_);
    DrawSelection(painter);
    DrawLegend(painter);
    if (drag_ == Drag::Band) {
        painter.setPen(QPen(kSelectionColour, 1, Qt::DashLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(band_.normalized());
    }
    DrawScaleBar(painter);
    if (hasFocus()) {
        painter.setPen(QPen(kMapFrameColour, 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

// Input.

void MapView::resizeEvent(QResizeEvent* /*event*/) {
    // A view the user has not moved since it was fitted stays fitted: the
    // window opens fitted whatever size the window system gives it.
    if (fitted_) {
        Fit();
        return;
    }
    ClampScale();
    layer_stale_ = true;
}

void MapView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (notches != 0) ZoomBy(std::pow(kZoomStep, notches), event->position());
    event->accept();
}

void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    press_ = last_ = event->position().toPoint();
    drag_ = event->modifiers() & Qt::ShiftModifier ? Drag::Band : Drag::Pending;
    band_ = QRect(press_, press_);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    emit PointerMoved(ToWorld(event->position()));
    if (drag_ == Drag::Pending && (at - press_).manhattanLength() >= kDragStart) drag_ = Drag::Pan;
    if (drag_ == Drag::Pan) {
        PanBy(at - last_);
    } else if (drag_ == Drag::Band) {
        band_ = QRect(press_, at);
        update();
    }
    last_ = at;
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const Drag drag = std::exchange(drag_, Drag::None);
    if (drag == Drag::Pending) {
        const std::optional<std::size_t> hit = PointAt(event->position());
        std::vector<std::uint32_t> picked;
        if (hit) picked.push_back(static_cast<std::uint32_t>(*hit));
        SetSelection(std::move(picked), false);
        emit SelectionChosen();
    } else if (drag == Drag::Band) {
        SetSelection(PointsIn(QRectF(band_.normalized())), false);
        emit SelectionChosen();
    }
}

void MapView::keyPressEvent(QKeyEvent* event) {
    const QPointF middle(width() / 2.0, height() / 2.0);
    const double step_x = width() / 8.0, step_y = height() / 8.0;
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            ZoomBy(kZoomStep, middle);
            break;
        case Qt::Key_Minus:
            ZoomBy(1.0 / kZoomStep, middle);
            break;
        case Qt::Key_Left:
            PanBy(QPointF(step_x, 0));
            break;
        case Qt::Key_Right:
            PanBy(QPointF(-step_x, 0));
            break;
        case Qt::Key_Up:
            PanBy(QPointF(0, step_y));
            break;
        case Qt::Key_Down:
            PanBy(QPointF(0, -step_y));
            break;
        case Qt::Key_Home:
            Fit();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void MapView::leaveEvent(QEvent* event) {
    emit PointerMoved(std::nullopt);
    QWidget::leaveEvent(event);
}

bool MapView::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // The open file's own points first: they lie on top.
        if (const std::optional<std::size_t> hit = PointAt(help->pos()))
            QToolTip::showText(help->globalPos(), DescribePoint(*hit), this);
        else if (const std::optional<std::size_t> faint = FaintPointAt(help->pos()))
            QToolTip::showText(help->globalPos(), DescribeFaintPoint(*faint), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

}  // namespace velmora
