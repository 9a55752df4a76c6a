#include <cmath>
#include <vector>

#include <QFont>
#include <QPainter>

#include "MapLayers.h"
#include "MapTexts.h"

namespace velmora {

namespace {

// The fine grid shows once its lines are this far apart.
constexpr double kFineGridPixels = 10.0;
// Grid labels stand at least this far apart.
constexpr double kLabelPixels = 64.0;

// Lines every `step` units across the view, on whole pixels.
void AddLinesEvery(double step, const MapTransform& view, std::vector<QLineF>& lines) {
    const QPointF a = view.ToWorld(QPointF(0, 0));
    const QPointF b = view.ToWorld(QPointF(view.width, view.height));
    for (double x = std::ceil(a.x() / step) * step; x <= b.x(); x += step) {
        const double sx = std::floor(view.ToScreen(x, 0).x()) + 0.5;
        lines.emplace_back(sx, 0, sx, view.height);
    }
    for (double y = std::ceil(b.y() / step) * step; y <= a.y(); y += step) {
        const double sy = std::floor(view.ToScreen(0, y).y()) + 0.5;
        lines.emplace_back(0, sy, view.width, sy);
    }
}

bool FineGridShows(const MapTransform& view) { return 50.0 * view.scale >= kFineGridPixels; }

}  // namespace

void PaintGrid(QPainter& painter, const MapTransform& view) {
    std::vector<QLineF> lines;
    if (FineGridShows(view)) {
        AddLinesEvery(50.0, view, lines);
        painter.setPen(QPen(kMapFineColour, 0));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    }
    // Coarse lines only where they stand apart; far out, every other or
    // every tenth.
    double coarse = 500.0;
    while (coarse * view.scale < 12.0) coarse *= 2.0;
    AddLinesEvery(coarse, view, lines);
    painter.setPen(QPen(kMapGridColour, 0));
    painter.drawLines(lines.data(), static_cast<int>(lines.size()));

    const QPointF top_left = view.ToScreen(-kWorldHalf, kWorldHalf);
    const QPointF bottom_right = view.ToScreen(kWorldHalf, -kWorldHalf);
    painter.setPen(QPen(kMapFrameColour, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(top_left, bottom_right));
}

void PaintGridLabels(QPainter& painter, const MapTransform& view) {
    // At the finest step whose labels do not touch, clear of the corner
    // where the two rows meet.
    const QPointF a = view.ToWorld(QPointF(0, 0));
    const QPointF b = view.ToWorld(QPointF(view.width, view.height));
    double step = FineGridShows(view) && 50.0 * view.scale >= kLabelPixels ? 50.0 : 500.0;
    while (step * view.scale < kLabelPixels) step *= 2.0;
    QFont font = painter.font();
    font.setPixelSize(10);
    painter.setFont(font);
    for (double x = std::ceil(a.x() / step) * step; x <= b.x(); x += step) {
        const double sx = view.ToScreen(x, 0).x();
        if (sx >= 36) PaintHaloText(painter, QPointF(sx + 3, 12), QString::number(x, 'f', 0), kMapLabelColour);
    }
    for (double y = std::ceil(b.y() / step) * step; y <= a.y(); y += step) {
        const double sy = view.ToScreen(0, y).y();
        // Clear of the scale bar's label in the bottom left corner.
        if (sy >= 28 && sy <= view.height - 34)
            PaintHaloText(painter, QPointF(3, sy - 3), QString::number(y, 'f', 0), kMapLabelColour);
    }
}

void PaintHaloText(QPainter& painter, QPointF at, const QString& text, const QColor& colour) {
    // The halo as the text drawn a pixel off on each side: glyphs from the
    // painter's cache, where an outlined path costs a frame milliseconds.
    static const QPointF kAround[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, 1}, {-1, 1}, {1, -1}};
    painter.setPen(QColor(255, 255, 255, 230));
    for (const QPointF& off : kAround) painter.drawText(at + off, text);
    painter.setPen(colour);
    painter.drawText(at, text);
}

void PaintScaleBar(QPainter& painter, const MapTransform& view, MenuLanguage language) {
    double length = 1.0;
    while (length * view.scale < 60.0) {
        const double next = length * 10.0;
        if (length * 2.0 * view.scale >= 60.0) {
            length *= 2.0;
            break;
        }
        if (length * 5.0 * view.scale >= 60.0) {
            length *= 5.0;
            break;
        }
        length = next;
    }
    const double pixels = length * view.scale;
    const QPointF left(12, view.height - 14);
    const QPointF right = left + QPointF(pixels, 0);
    painter.setPen(QPen(kMapFrameColour, 2));
    painter.drawLine(left, right);
    painter.drawLine(left, left - QPointF(0, 5));
    painter.drawLine(right, right - QPointF(0, 5));
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    PaintHaloText(painter, left + QPointF(0, -7), MapText(MapTextId::Units, language, static_cast<long long>(length)),
                  kMapFrameColour);
}

}  // namespace velmora
