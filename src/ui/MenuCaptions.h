#pragma once

// The captions of the program's own texts, one row per item: the menu's
// (German as designed, and what the English command sets; "Extra" and
// "About" read the same in both), then those of the windows and boxes that
// are the program's own (the map, the progress boxes, the archive's
// windows, the findings), which follow the menu's language. The message
// boxes of the main commands stay English. The captions carry no
// access-key marks; the menu adds them (AccessKeys.h). A text with a count
// has "%1" for it, and its own row for a count of 1 where the words change:
//
//   CountedCaption("MapInstances", MenuLanguage::German, 1)       -> "1 Instanz"
//   CountedCaption("MapInstances", MenuLanguage::English, 12000)  -> "12,000 instances"

#include <QString>

namespace velmora {

enum class MenuLanguage { German, English };

struct MenuCaption {
    const char* item;  // the component's object name
    const char* german;
    const char* english;
    // For a count of 1, where it reads otherwise ("1 Instanz", "1 instance").
    const char* german_one = nullptr;
    const char* english_one = nullptr;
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
    // The map's Edit menu, and saving its edits into the game folder.
    {"KarteAenderungenSpeichern1", "Änderungen im Spielordner speichern", "Save changes to game folder"},
    {"KarteBearbeiten1",       "Bearbeiten",                   "Edit"},
    {"KarteRueckgaengig1",     "Rückgängig",                   "Undo"},
    {"KarteWiederholen1",      "Wiederholen",                  "Redo"},
    {"KarteLoeschen1",         "Löschen",                      "Delete"},
    {"KarteMitLODs1",          "Mit LODs",                     "With LODs"},
    {"KarteKopieren1",         "Kopieren",                     "Copy"},
    {"KarteEinfuegen1",        "Einfügen",                     "Paste"},
    {"KarteAlsMTAKopieren1",   "Als MTA-Kartenobjekte kopieren", "Copy as MTA map objects"},
    {"KarteAlsPawnKopieren1",  "Als Pawn kopieren",            "Copy as Pawn"},
    {"KarteObjekteEinfuegen1", "Objekte einfügen",             "Paste objects"},
    {"SpielordnerSpeichern1",  "Änderungen werden gespeichert ...", "Saving changes ..."},
    {"KarteSchliessenFrage1",  "Änderungen im Spielordner speichern?", "Save changes to the game folder?"},
    {"KarteSpeichern1",        "Speichern",                    "Save"},
    {"KarteVerwerfen1",        "Verwerfen",                    "Discard"},
    // The progress boxes of long work, and their parts.
    {"SpielordnerLesen1",      "Spielordner wird gelesen ...", "Reading the game folder ..."},
    {"Fortschritt1",           "Das neue Archiv wird geschrieben ...", "Writing the new archive ..."},
    {"LODPruefung1",           "LOD-Verweise werden geprüft ...", "Checking LOD links ..."},
    {"Abbrechen1",             "Abbrechen",                    "Cancel"},
    {"FortschrittVon1",        "von",                          "of"},
    {"FortschrittDateien1",    "Dateien",                      "files"},
    // The archive's entry chooser and the entry-name window.
    {"EntryFilter",            "Tippen filtert nach Namen",    "Type to filter by name"},
    {"EntryNameColumn",        "Name",                         "Name"},
    {"EntryInstancesColumn",   "Instanzen",                    "Instances"},
    {"EntryCarsColumn",        "Autos",                        "Cars"},
    {"EntryNameDialog",        "Eintragsname",                 "Entry name"},
    {"EntryAdds1",             "Fügt einen neuen Eintrag hinzu.", "Adds a new entry."},
    {"EntryReplaces1",         "Ersetzt den Eintrag dieses Namens.", "Replaces the entry of this name."},
    // The findings window: its title counts them.
    {"Befunde1",               "%1 Befunde",                   "%1 findings", "1 Befund", "1 finding"},
    {"KeineProbleme1",         "Keine Probleme gefunden.",     "No problems found."},
    // The Converter's question after a map's own text IPL failed.
    {"AlsSpielUmwandeln1",     "Dies ist eine Text-IPL mit weiteren Abschnitten. So umwandeln, wie das Spiel sie liest?",
                               "This is a text IPL with other sections. Convert it as the game reads it?"},
    {"Ja1",                    "Ja",                           "Yes"},
    {"Nein1",                  "Nein",                         "No"},
    // The main window's status once a game folder is read.
    {"ModellnamenAus1",        " Modellnamen aus %1",          " Model names from %1"},
    // The map window beyond its menus: the title, the area list, the status
    // bar, the tooltip, the scale bar and the legend.
    {"MapTitle", "Karte", "Map"},
    {"MapAllAreas", "Alle Bereiche", "All areas"},
    {"MapArea", "Bereich %1", "Area %1"},
    {"MapNoInstances", "Keine Instanzen in dieser Datei", "No instances in this file"},
    {"MapInstances", "%1 Instanzen", "%1 instances", "1 Instanz", "1 instance"},
    {"MapCars", "%1 Autos", "%1 cars", "1 Auto", "1 car"},
    {"MapSelected", "%1 ausgewählt", "%1 selected"},
    {"MapHidden", "%1 in anderen Bereichen ausgeblendet", "%1 hidden in other areas"},
    {"MapNoPositionInstances", "%1 Instanzen haben keine Position", "%1 instances have no position", "1 Instanz hat keine Position", "1 instance has no position"},
    {"MapNoPositionCars", "%1 Autos haben keine Position", "%1 cars have no position", "1 Auto hat keine Position", "1 car has no position"},
    {"MapFar", "%1 weit außerhalb der Welt", "%1 far outside the world"},
    {"MapLodsFrom", "LODs aus %1", "LODs from %1"},
    {"MapLodsMissing", "Kein %1 neben der Datei: keine LOD-Linien", "No %1 beside the file: no LOD links"},
    {"MapLodsBroken", "%1 LODs zeigen ins Leere", "%1 LODs point nowhere", "1 LOD zeigt ins Leere", "1 LOD points nowhere"},
    {"MapUnits", "%1 Einheiten", "%1 units", "1 Einheit", "1 unit"},
    {"MapRecord", "Datensatz %1", "record %1"},
    {"MapCar", "Auto %1", "car %1"},
    {"MapLine", "Zeile %1", "line %1"},
    {"MapModel", "Modell", "Model"},
    {"MapPosition", "Position", "Position"},
    {"MapInterior", "Interior", "Interior"},
    {"MapLod", "LOD", "LOD"},
    {"MapLodNone", "keiner", "none"},
    {"MapLodNowhere", "zeigt ins Leere", "points nowhere"},
    {"MapLodsMissingInFolder", "Kein %1 im Spielordner oder neben der Datei: keine LOD-Linien", "No %1 in the game folder or beside the file: no LOD links"},
    {"MapFolderBeneath", "%1 Instanzen des Spielordners darunter", "%1 instances of the game folder beneath", "1 Instanz des Spielordners darunter", "1 instance of the game folder beneath"},
    {"MapLegendMore", "… und %1 weitere Dateien", "… and %1 more files", "… und 1 weitere Datei", "… and 1 more file"},
    // LOD links come only from a text IPL.
    {"MapLodsBinary", "%1 ist eine binäre IPL, nicht die Text-IPL, auf die ihre Stream-IPLs verweisen", "%1 is a binary IPL, not the text IPL its stream IPLs index"},
    {"MapNamesInPart", "Modellnamen unvollständig: %1 Dateien des Ordners nicht lesbar", "model names in part: %1 files of the folder could not be read", "Modellnamen unvollständig: 1 Datei des Ordners nicht lesbar", "model names in part: 1 file of the folder could not be read"},
    // Several points on one spot: the tooltip names the others after it.
    {"MapMoreHere", "und %1 weitere hier:", "and %1 more here:", "und 1 weiterer hier:", "and 1 more here:"},
    // The key of the map's colours.
    {"MapKeyInstances", "Instanzen", "instances"},
    {"MapKeyCars", "Autos", "cars"},
    {"MapKeyLinks", "LOD-Linien", "LOD links"},
    {"MapKeyBroken", "LODs, die ins Leere zeigen", "LODs pointing nowhere"},
    {"MapKeyFar", "weit außerhalb der Welt", "far outside the world"},
    {"MapKeySelected", "ausgewählt", "selected"},
    // Editing on the map: the folder's points chosen, their LODs, saving.
    {"MapSelectedFrom", "%1 ausgewählt aus %2", "%1 selected from %2"},
    {"MapFiles", "%1 Dateien", "%1 files", "1 Datei", "1 file"},
    {"MapLostLods", "%1 haben ihren LOD verloren", "%1 lost their LOD", "1 hat seinen LOD verloren", "1 lost its LOD"},
    {"MapViewOnly", "Nur Ansicht: zum Bearbeiten einen Spielordner wählen (Extra › Modellnamen aus Spielordner)",
                    "View only: choose a game folder to edit (Extra › Model names from game folder)"},
    {"MapSaved", "%1 Dateien gespeichert", "Saved %1 files", "1 Datei gespeichert", "Saved 1 file"},
    // A selection that the area shown hid: the map switched to its area.
    {"MapSelectedInArea", "vom Bereichsfilter ausgeblendet: zu Bereich %1 gewechselt", "hidden by the area filter: switched to area %1"},
};
// clang-format on

// The unmarked caption of the item with this object name; empty for a name
// that is not in the table.
QString MenuCaptionOf(const QString& item, MenuLanguage language);

// The caption with "%1" replaced by `count` in the language's grouping, from
// the row for a count of 1 where there is one.
QString CountedCaption(const QString& item, MenuLanguage language, long long count);

// A count with the language's digit grouping: "1,000,000", "1.000.000".
QString GroupedCount(long long count, MenuLanguage language);

}  // namespace velmora
