#pragma once

// Check LOD links: the companion's check run on the file the desktop has
// open. With a game folder, the whole folder is checked with the open file
// standing in for its file or archive entry of that name (as check --game
// FILE does); without one, the open file is checked with the text IPL its
// name links to, when that lies in the same folder (as check FILE TEXT
// does). The window shows the findings; the work is here.
//
//   {name "lae2_stream0.ipl", its bytes, folder "/maps", no game folder}, /maps/LAE2.ipl beside it
//     -> the findings of check lae2_stream0.ipl LAE2.ipl
//   the same with /maps/lae2.ipl a binary IPL
//     -> "lae2.ipl: lae2.ipl is a binary IPL, not the text IPL its stream IPLs index", and the
//        open file's own findings
//   {..., game folder "/games/sa"}
//     -> the findings of check --game /games/sa lae2_stream0.ipl, and "lae2_stream0.ipl: The game
//        folder has no file or archive entry of this name: the game never reads it" when none matches

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "check/finding.h"
#include "game/folder.h"
#include "game/loaded_folder.h"
#include "io/work_progress.h"

namespace velmora {

struct OpenFileCheck {
    std::string name;         // the file's or archive entry's name: findings about it carry this place
    std::string bytes;        // the binary IPL the listing shows
    std::string folder;       // UTF-8: the folder of the file, or of the archive
    std::string game_folder;  // UTF-8; empty when none is chosen
    // The map's unsaved edits of the game folder: each changed file or
    // archive entry by its name, with its bytes as edited, stands in too.
    std::vector<std::pair<std::string, std::string>> edited = {};
};

// Reads what the check needs and runs it; for a thread of its own. Throws
// Error when the game folder cannot be read as one. `progress` follows the
// game folder's reading by files; its false stops it with Cancelled.
std::vector<check::Finding> CheckOpenFile(const OpenFileCheck& request, const WorkProgress& progress = {});

// The same check over a game folder already in memory: as read, or as
// edited on the map and not saved. The open file `name` with `bytes`
// stands in for the folder's file or archive entry of that name (ignoring
// case); nothing is read from disk.
std::vector<check::Finding> CheckOpenFileIn(const game::GameFolder& folder, const std::string& name,
                                            std::string_view bytes);
// The same over a loaded folder: the folder it was loaded from.
std::vector<check::Finding> CheckOpenFileIn(const game::LoadedFolder& folder, const std::string& name,
                                            std::string_view bytes);

// "big.ipl is a binary IPL, not the text IPL its stream IPLs index": the
// finding about a binary file named as the text IPL, which is not read.
std::string BinaryTextIplMessage(const std::string& name);

// The listing's row of a finding, or -1 for one about another file or the
// whole file. Record N is instance N, on the listing's row N.
int ListingRowOf(const check::Finding& finding, const std::string& open_name);

}  // namespace velmora
