#pragma once

// The game's lists of what to load, data/default.dat and then data/gta.dat:
// lines "KEYWORD path" (keyword in any case), "#" comments, blank lines
// skipped, unknown keywords ignored. Paths are Windows paths relative to the
// game folder, as written; io finds them ignoring case.
//
//   "IDE DATA\MAPS\LA\LAN.IDE"       -> Ide, "DATA\MAPS\LA\LAN.IDE"
//   "ipl data\maps\la\lae2.ipl"      -> TextIpl
//   "IMG MODELS\CUTSCENE.IMG"        -> Archive
//   "COLFILE 0 MODELS\COLL\W.COL"    -> Other, "MODELS\COLL\W.COL" (the number is a zone)
//   "EXIT", "SPLASH LOADSC0"         -> nothing (name no file: a splash is a texture)
//   "IDE"                            -> finding "line N: IDE line without a file: the game has nothing to load"
//   "SPLINE foo"                     -> nothing (unknown keyword)

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"

namespace velmora::game {

// What a listed file is to the check.
enum class ListedKind {
    Ide,      // "IDE": model definitions
    TextIpl,  // "IPL": a text IPL
    Archive,  // "IMG", and the two archives always read
    Other,    // COLFILE, TEXDICTION, MODELFILE, HIERFILE: only found
};

struct DatLine {
    std::int64_t line = 0;     // counted from 1 among all lines of the list
    std::string_view keyword;  // as written ("IDE", "ide")
    ListedKind kind = ListedKind::Other;
    std::string_view path;     // as written ("DATA\MAPS\LA\LAN.IDE"), blanks at the end cut
};

// Every line of one list that names a file, in order. A keyword that needs a
// path and has none is a finding under `place`. Views point into `text`.
std::vector<DatLine> ReadDatList(std::string_view place, std::string_view text,
                                 std::vector<check::Finding>& findings);

// One list as io read it. Filled by io (game-front): place as findings name
// it ("data/gta.dat"); text is the whole file; a list that could not be read
// has `failure` (the message io would show) and no text.
struct DatText {
    std::string place;
    std::string_view text;
    std::string failure;  // empty when read
};

// One file the game loads, in the game's order.
struct ListedFile {
    ListedKind kind = ListedKind::Other;
    std::string path;        // as the list writes it; for the two archives always read, "models/gta3.img"
    std::string list_place;  // the list that names it ("data/gta.dat"); empty for those two
    std::int64_t line = 0;   // its line there; 0 for those two
};

// The two archives the game always reads, before any list's IMG lines.
inline constexpr std::string_view kAlwaysReadArchives[] = {"models/gta3.img", "models/gta_int.img"};

// Everything the lists name, in load order: the two archives always read
// first, then each list's lines in order (default.dat before gta.dat, as
// `lists` gives them). Findings of the lists themselves go to `findings`.
std::vector<ListedFile> ListGameFiles(std::span<const DatText> lists,
                                      std::vector<check::Finding>& findings);

}  // namespace velmora::game
