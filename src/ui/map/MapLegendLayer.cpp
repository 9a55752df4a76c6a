/*
 * Draws the map's legend, a boxed list at the upper right that pairs colour swatches with names
 * and, for the folder's files, point counts. PaintLegend gathers the rows first, the kinds of mark
 * from KeyRows and then the files, measures them, and paints them top to bottom through
 * PaintSwatch. Measuring has to come before painting, since the box hangs from the right edge and
 * its left side depends on the widest text.
 */
#include <algorithm>
#include <vector>

#include <QFontMetrics>
#include <QPainter>

#include "MapLayers.h"
#include "MapTexts.h"

namespace velmora {

namespace {

// How a line's swatch looks: as the marks look on the map.
enum class Swatch { Filled, Outline, Line, Ring };

struct LegendRow {
    QString name;
    QString count;  // empty for the open file's colours
    QColor colour;
    Swatch swatch;
};

// The order of the calls is the order in the legend; a kind that is not shown leaves no gap.
std::vector<LegendRow> KeyRows(const MapKeyKinds& kinds, MenuLanguage language) {
    std::vector<LegendRow> rows;
    const auto add = [&](bool shown, MapTextId text, const QColor& colour, Swatch swatch) {
        if (shown) rows.push_back({MapText(text, language), QString(), colour, swatch});
    };
    add(kinds.instances, MapTextId::KeyInstances, kInstanceColour, Swatch::Filled);
    add(kinds.cars, MapTextId::KeyCars, kCarColour, Swatch::Outline);
    add(kinds.links, MapTextId::KeyLinks, kLinkColour, Swatch::Line);
    add(kinds.broken, MapTextId::KeyBroken, kBrokenColour, Swatch::Ring);
    add(kinds.far, MapTextId::KeyFar, kFarColour, Swatch::Line);
    add(kinds.selected, MapTextId::KeySelected, kSelectionColour, Swatch::Outline);
    return rows;
}

// Leaves its pen set on the painter, so the caller must choose the text colour again after each
// swatch.
void PaintSwatch(QPainter& painter, const QRect& box, const LegendRow& row) {
    switch (row.swatch) {
        case Swatch::Filled:
            painter.setPen(Qt::NoPen);
            painter.setBrush(row.colour);
            painter.drawRect(box);
            break;
        case Swatch::Outline:
            painter.setPen(QPen(row.colour, 1));
            painter.setBrush(Qt::NoBrush);
            // A one pixel pen draws a rectangle one pixel wider and taller than its size, so the
            // box is cut from 8 to 7 to cover the same 8 pixels as a filled swatch.
            painter.drawRect(box.adjusted(0, 0, -1, -1));
            break;
        case Swatch::Line:
            painter.setPen(QPen(row.colour, 2));
            painter.drawLine(box.bottomLeft(), box.topRight());
            break;
        case Swatch::Ring:
            painter.setPen(QPen(row.colour, 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(box.adjusted(0, 0, -1, -1));
            break;
    }
}

}  // namespace

void PaintLegend(QPainter& painter, const MapTransform& view, const MapKeyKinds& kinds, const MapLegend& legend,
                 const MapFolder* folder, MenuLanguage language) {
    std::vector<LegendRow> rows = KeyRows(kinds, language);
    // The legend's lines index the folder's files unchecked, so both must belong together; without
    // a folder they are left out.
    if (folder)
        for (const MapLegendLine& line : legend.lines)
            rows.push_back({QString::fromStdString(folder->files[line.file].name), QString::number(line.count),
                            MapFileSwatch(line.file), Swatch::Filled});
    const QString more =
        legend.more ? MapText(MapTextId::LegendMore, language, static_cast<long long>(legend.more)) : QString();
    if (rows.empty()) return;
    // The font, pen and brush set below must not leak into later painting; the return above comes
    // before save() so that the pair stays balanced.
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const int line = metrics.height();
    const int swatch = 8;
    int name_width = 0, count_width = 0;
    for (const LegendRow& row : rows) {
        name_width = std::max(name_width, metrics.horizontalAdvance(row.name));
        count_width = std::max(count_width, metrics.horizontalAdvance(row.count));
    }
    // The count column and its gap take room only if some row has a count: a name of 60 and a
    // count of 20 give 8 + 6 + 60 + 10 + 20 = 104. A longer closing line widens the box instead.
    const int width = std::max(swatch + 6 + name_width + (count_width ? 10 + count_width : 0), metrics.horizontalAdvance(more));
    const int lines = static_cast<int>(rows.size()) + (more.isEmpty() ? 0 : 1);
    // Below the top edge's axis labels, which stay readable.
    const QRect box(view.width - width - 8 - 6, 18, width + 12, lines * line + 8);
    painter.setPen(QPen(kMapGridColour, 1));
    painter.setBrush(QColor(255, 255, 255, 215));
    painter.drawRect(box);
    const int x = box.left() + 6;
    int y = box.top() + 4;
    for (const LegendRow& row : rows) {
        // Centres the swatch in the text line: 3 pixels down when the line is 14 high.
        PaintSwatch(painter, QRect(x, y + (line - swatch) / 2, swatch, swatch), row);
        painter.setPen(kMapFrameColour);
        painter.drawText(QRect(x + swatch + 6, y, name_width, line), Qt::AlignLeft | Qt::AlignVCenter, row.name);
        painter.drawText(QRect(box.right() - 6 - count_width, y, count_width, line), Qt::AlignRight | Qt::AlignVCenter,
                         row.count);
        y += line;
    }
    if (!more.isEmpty()) {
        painter.setPen(kMapLabelColour);
        painter.drawText(QRect(x, y, width, line), Qt::AlignLeft | Qt::AlignVCenter, more);
    }
    painter.restore();
}

}  // namespace velmora
