#pragma once

// The captions of the program's own texts, one row per item: the menu's
// (German as designed, and what the English command sets; "Extra" and
// "About" read the same in both), then those of the windows and boxes that
// are the program's own, which follow the menu's language. The message
// boxes of the main commands stay English. The captions carry no
// access-key marks; the menu adds them (AccessKeys.h).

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
    // The findings window.
    {"Befund1",                "Befund",                       "finding"},
    {"Befunde1",               "Befunde",                      "findings"},
    {"KeineProbleme1",         "Keine Probleme gefunden.",     "No problems found."},
    // The Converter's question after a map's own text IPL failed.
    {"AlsSpielUmwandeln1",     "Dies ist eine Text-IPL mit weiteren Abschnitten. So umwandeln, wie das Spiel sie liest?",
                               "This is a text IPL with other sections. Convert it as the game reads it?"},
    {"Ja1",                    "Ja",                           "Yes"},
    {"Nein1",                  "Nein",                         "No"},
};
// clang-format on

// The unmarked caption of the item with this object name; empty for a name
// that is not in the table.
QString MenuCaptionOf(const QString& item, MenuLanguage language);

// A count with the language's digit grouping: "1,000,000", "1.000.000".
QString GroupedCount(long long count, MenuLanguage language);

}  // namespace velmora
