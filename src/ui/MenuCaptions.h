#pragma once

// The menu's captions, one row per item: German as designed, and what the
// English command sets. "Extra" and "About" read the same in both. The
// captions carry no access-key marks; the menu adds them (AccessKeys.h).

#include <QString>

namespace velmora {

enum class MenuLanguage { German, English };

struct MenuCaption {
    const char* item;  // the component's object name
    const char* german;
    const char* english;
};

// clang-format off
inline constexpr MenuCaption kMenuCaptions[] = {
    {"Datei1",                 "Datei",                        "File"},
    {"ffnen1",                 "Öffnen",                       "Open"},
    {"AusIMGArchivffnen1",     "Aus IMG-Archiv öffnen ...",    "Open from IMG archive ..."},
    {"Speichern1",             "Speichern",                    "Save"},
    {"Beenden1",               "Beenden",                      "Exit"},
    {"Extra1",                 "Extra",                        "Extra"},
    {"ZeigeConverting1",       "Zeige Converting ...",         "Show Converting ..."},
    {"KonverterIPLtoBnryIPL1", "Konverter: IPL to Binary-IPL", "Converter: IPL to Binary-IPL"},
    {"KonverterIPLinIMG1",     "Konverter: IPL in IMG-Archiv ...", "Converter: IPL into IMG archive ..."},
    {"ModellnamenausSpielordner1", "Modellnamen aus Spielordner ...", "Model names from game folder ..."},
    {"LODVerweisePruefen1",    "LOD-Verweise prüfen ...",      "Check LOD links ..."},
    {"Sprache1",               "Sprache",                      "Language"},
    {"Deutsch1",               "Deutsch",                      "German"},
    {"Englisch1",              "Englisch",                     "English"},
    {"Hilfe1",                 "Hilfe",                        "Help"},
    {"About1",                 "About",                        "About"},
    // The map: its item in Extra, and its own window's items.
    {"Karte1",                 "Karte ...",                    "Map ..."},
    {"KarteDatei1",            "Datei",                        "File"},
    {"KarteAlsPNG1",           "Karte als PNG speichern ...",  "Save map as PNG ..."},
    {"KarteSchliessen1",       "Schließen",                    "Close"},
    {"KarteBereich1",          "Bereich",                      "Area"},
    {"KarteAnsicht1",          "Ansicht",                      "View"},
    {"KarteEinpassen1",        "Einpassen",                    "Fit"},
    // The progress box while a game folder is read for the names and the map.
    {"SpielordnerLesen1",      "Spielordner wird gelesen ...", "Reading the game folder ..."},
};
// clang-format on

// The unmarked caption of the item with this object name; empty for a name
// that is not in the table.
QString MenuCaptionOf(const QString& item, MenuLanguage language);

}  // namespace velmora
