#include "MapTexts.h"

namespace velmora {

namespace {

struct MapTextRow {
    MapTextId id;
    const char* english_one;
    const char* english;
    const char* german_one;
    const char* german;
};

// clang-format off
constexpr MapTextRow kMapTexts[] = {
    {MapTextId::Title,               "Map", "Map", "Karte", "Karte"},
    {MapTextId::AllAreas,            "All areas", "All areas", "Alle Bereiche", "Alle Bereiche"},
    {MapTextId::Area,                "Area %1", "Area %1", "Bereich %1", "Bereich %1"},
    {MapTextId::NoInstances,         "No instances in this file", "No instances in this file",
                                     "Keine Instanzen in dieser Datei", "Keine Instanzen in dieser Datei"},
    {MapTextId::Instances,           "1 instance", "%1 instances", "1 Instanz", "%1 Instanzen"},
    {MapTextId::Cars,                "1 car", "%1 cars", "1 Auto", "%1 Autos"},
    {MapTextId::Selected,            "1 selected", "%1 selected", "1 ausgewählt", "%1 ausgewählt"},
    {MapTextId::Hidden,              "1 hidden in other areas", "%1 hidden in other areas",
                                     "1 in anderen Bereichen ausgeblendet", "%1 in anderen Bereichen ausgeblendet"},
    {MapTextId::NoPositionInstances, "1 instance has no position", "%1 instances have no position",
                                     "1 Instanz hat keine Position", "%1 Instanzen haben keine Position"},
    {MapTextId::NoPositionCars,      "1 car has no position", "%1 cars have no position",
                                     "1 Auto hat keine Position", "%1 Autos haben keine Position"},
    {MapTextId::Far,                 "1 far outside the world", "%1 far outside the world",
                                     "1 weit außerhalb der Welt", "%1 weit außerhalb der Welt"},
    {MapTextId::LodsFrom,            "LODs from %1", "LODs from %1", "LODs aus %1", "LODs aus %1"},
    {MapTextId::LodsMissing,         "No %1 beside the file: no LOD links", "No %1 beside the file: no LOD links",
                                     "Kein %1 neben der Datei: keine LOD-Linien", "Kein %1 neben der Datei: keine LOD-Linien"},
    {MapTextId::LodsBroken,          "1 LOD points nowhere", "%1 LODs point nowhere",
                                     "1 LOD zeigt ins Leere", "%1 LODs zeigen ins Leere"},
    {MapTextId::Units,               "1 unit", "%1 units", "1 Einheit", "%1 Einheiten"},
    {MapTextId::Record,              "record %1", "record %1", "Datensatz %1", "Datensatz %1"},
    {MapTextId::Car,                 "car %1", "car %1", "Auto %1", "Auto %1"},
    {MapTextId::Line,                "line %1", "line %1", "Zeile %1", "Zeile %1"},
    {MapTextId::Model,               "Model", "Model", "Modell", "Modell"},
    {MapTextId::Position,            "Position", "Position", "Position", "Position"},
    {MapTextId::Interior,            "Interior", "Interior", "Interior", "Interior"},
    {MapTextId::Lod,                 "LOD", "LOD", "LOD", "LOD"},
    {MapTextId::LodNone,             "none", "none", "keiner", "keiner"},
    {MapTextId::LodNowhere,          "points nowhere", "points nowhere", "zeigt ins Leere", "zeigt ins Leere"},
    {MapTextId::LodsMissingInFolder, "No %1 in the game folder or beside the file: no LOD links",
                                     "No %1 in the game folder or beside the file: no LOD links",
                                     "Kein %1 im Spielordner oder neben der Datei: keine LOD-Linien",
                                     "Kein %1 im Spielordner oder neben der Datei: keine LOD-Linien"},
    {MapTextId::FolderBeneath,       "1 instance of the game folder beneath", "%1 instances of the game folder beneath",
                                     "1 Instanz des Spielordners darunter", "%1 Instanzen des Spielordners darunter"},
    {MapTextId::LegendMore,          "… and 1 more file", "… and %1 more files",
                                     "… und 1 weitere Datei", "… und %1 weitere Dateien"},
    // LOD links come only from a text IPL.
    {MapTextId::LodsBinary,          "%1 is a binary IPL, not the text IPL its stream IPLs index",
                                     "%1 is a binary IPL, not the text IPL its stream IPLs index",
                                     "%1 ist eine binäre IPL, nicht die Text-IPL, auf die ihre Stream-IPLs verweisen",
                                     "%1 ist eine binäre IPL, nicht die Text-IPL, auf die ihre Stream-IPLs verweisen"},
    {MapTextId::NamesInPart,         "model names in part: 1 file of the folder could not be read",
                                     "model names in part: %1 files of the folder could not be read",
                                     "Modellnamen unvollständig: 1 Datei des Ordners nicht lesbar",
                                     "Modellnamen unvollständig: %1 Dateien des Ordners nicht lesbar"},
    // Several points on one spot: the tooltip names the others after it.
    {MapTextId::MoreHere,            "and 1 more here:", "and %1 more here:",
                                     "und 1 weiterer hier:", "und %1 weitere hier:"},
    // The key of the map's colours.
    {MapTextId::KeyInstances,        "instances", "instances", "Instanzen", "Instanzen"},
    {MapTextId::KeyCars,             "cars", "cars", "Autos", "Autos"},
    {MapTextId::KeyLinks,            "LOD links", "LOD links", "LOD-Linien", "LOD-Linien"},
    {MapTextId::KeyBroken,           "LODs pointing nowhere", "LODs pointing nowhere",
                                     "LODs, die ins Leere zeigen", "LODs, die ins Leere zeigen"},
    {MapTextId::KeyFar,              "far outside the world", "far outside the world",
                                     "weit außerhalb der Welt", "weit außerhalb der Welt"},
    {MapTextId::KeySelected,         "selected", "selected", "ausgewählt", "ausgewählt"},
    // A selection that the area shown hid: the map switched to its area.
    {MapTextId::SelectedInArea,      "hidden by the area filter: switched to area %1",
                                     "hidden by the area filter: switched to area %1",
                                     "vom Bereichsfilter ausgeblendet: zu Bereich %1 gewechselt",
                                     "vom Bereichsfilter ausgeblendet: zu Bereich %1 gewechselt"},
};
// clang-format on

QString Template(MapTextId id, MenuLanguage language, bool one) {
    for (const MapTextRow& row : kMapTexts) {
        if (row.id != id) continue;
        const char* text = language == MenuLanguage::German ? (one ? row.german_one : row.german)
                                                            : (one ? row.english_one : row.english);
        return QString::fromUtf8(text);
    }
    return {};
}

}  // namespace

QString MapText(MapTextId id, MenuLanguage language, long long count) {
    QString text = Template(id, language, count == 1);
    if (text.contains(QLatin1String("%1"))) text = text.arg(GroupedCount(count, language));
    return text;
}

QString MapText(MapTextId id, MenuLanguage language, const QString& name) {
    return Template(id, language, false).arg(name);
}

}  // namespace velmora
