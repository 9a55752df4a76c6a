/*
 * Turns a MapTextId into the caption the map window shows. Both overloads of MapText first find
 * the id's item name in kMapTextKeys through ItemOf, then have the caption table supply the
 * wording in the language asked for. They differ in what goes into the text: a count or a name.
 */
#include "MapTexts.h"

namespace velmora {

namespace {

// Each text's row in the caption table.
struct MapTextKey {
    MapTextId id;
    const char* item;
};

// ItemOf searches by id, so the rows may stand in any order. A new MapTextId needs a row here;
// nothing at compile time checks that it has one.
constexpr MapTextKey kMapTextKeys[] = {
    {MapTextId::Title, "MapTitle"},
    {MapTextId::AllAreas, "MapAllAreas"},
    {MapTextId::Area, "MapArea"},
    {MapTextId::NoInstances, "MapNoInstances"},
    {MapTextId::Instances, "MapInstances"},
    {MapTextId::Cars, "MapCars"},
    {MapTextId::Selected, "MapSelected"},
    {MapTextId::Hidden, "MapHidden"},
    {MapTextId::NoPositionInstances, "MapNoPositionInstances"},
    {MapTextId::NoPositionCars, "MapNoPositionCars"},
    {MapTextId::Far, "MapFar"},
    {MapTextId::LodsFrom, "MapLodsFrom"},
    {MapTextId::LodsMissing, "MapLodsMissing"},
    {MapTextId::LodsBroken, "MapLodsBroken"},
    {MapTextId::Units, "MapUnits"},
    {MapTextId::Record, "MapRecord"},
    {MapTextId::Car, "MapCar"},
    {MapTextId::Line, "MapLine"},
    {MapTextId::Model, "MapModel"},
    {MapTextId::Position, "MapPosition"},
    {MapTextId::Interior, "MapInterior"},
    {MapTextId::Lod, "MapLod"},
    {MapTextId::LodNone, "MapLodNone"},
    {MapTextId::LodNowhere, "MapLodNowhere"},
    {MapTextId::LodsMissingInFolder, "MapLodsMissingInFolder"},
    {MapTextId::FolderBeneath, "MapFolderBeneath"},
    {MapTextId::LegendMore, "MapLegendMore"},
    {MapTextId::LodsBinary, "MapLodsBinary"},
    {MapTextId::NamesInPart, "MapNamesInPart"},
    {MapTextId::MoreHere, "MapMoreHere"},
    {MapTextId::KeyInstances, "MapKeyInstances"},
    {MapTextId::KeyCars, "MapKeyCars"},
    {MapTextId::KeyLinks, "MapKeyLinks"},
    {MapTextId::KeyBroken, "MapKeyBroken"},
    {MapTextId::KeyFar, "MapKeyFar"},
    {MapTextId::KeySelected, "MapKeySelected"},
    {MapTextId::SelectedInArea, "MapSelectedInArea"},
};

QString ItemOf(MapTextId id) {
    for (const MapTextKey& key : kMapTextKeys)
        if (key.id == id) return QLatin1String(key.item);
    // An id without a row gives an empty item name, which MapText hands on as it is.
    return {};
}

}  // namespace

QString MapText(MapTextId id, MenuLanguage language, long long count) {
    return CountedCaption(ItemOf(id), language, count);
}

QString MapText(MapTextId id, MenuLanguage language, const QString& name) {
    // arg() fills the lowest-numbered placeholder and puts the name in unchanged, with no grouping
    // of digits.
    return MenuCaptionOf(ItemOf(id), language).arg(name);
}

}  // namespace velmora
