#pragma once

// The map window's texts beyond its menu, by name: the title, the area
// list, the status bar, the tooltip and the scale bar, in both languages,
// from the caption table (MenuCaptions.h). Counts take the singular for 1.
//
//   MapText(MapTextId::Selected, MenuLanguage::English, 3)  -> "3 selected"
//   MapText(MapTextId::NoPositionInstances, English, 1)     -> "1 instance has no position"

#include <QString>

#include "MenuCaptions.h"

namespace velmora {

enum class MapTextId {
    Title,
    AllAreas,
    Area,
    NoInstances,
    Instances,
    Cars,
    Selected,
    Hidden,
    NoPositionInstances,
    NoPositionCars,
    Far,
    LodsFrom,
    LodsMissing,
    LodsBroken,
    Units,
    Record,
    Car,
    Line,
    Model,
    Position,
    Interior,
    Lod,
    LodNone,
    LodNowhere,
    LodsMissingInFolder,
    FolderBeneath,
    LegendMore,
    LodsBinary,
    NamesInPart,
    MoreHere,
    KeyInstances,
    KeyCars,
    KeyLinks,
    KeyBroken,
    KeyFar,
    KeySelected,
    SelectedInArea,
};

// The text with "%1" replaced by `count`, grouped as the language groups
// digits ("1,000,000", "1.000.000"), where it has one.
QString MapText(MapTextId id, MenuLanguage language, long long count = 0);
// The text with "%1" replaced by `name`: MapText(LodsFrom, English, "lae2.ipl").
QString MapText(MapTextId id, MenuLanguage language, const QString& name);

}  // namespace velmora
