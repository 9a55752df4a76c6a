#pragma once

// The model names a listing shows for a loaded folder: every ID its
// readable IDE files define, whatever the game's limit (names are no check),
// "" where none. A modder exploring a broken folder still wants the names
// that can be known, so a list or IDE file that could not be read costs
// only its own names, and is said as a warning:
//
//   lan.ide "4012, pier, ..." -> names[4012] == "pier"
//   gta.dat line 7 names DATA\MAPS\LA\LAN.IDE, which is missing
//     -> unread "warning: data/gta.dat: line 7: DATA\MAPS\LA\LAN.IDE: the game folder
//        holds no such file; models defined only there are listed as \"dummy\""

#include <string>
#include <vector>

#include "game/folder.h"
#include "game/limits.h"
#include "game/loaded_folder.h"

namespace velmora::game {

// The limits a folder is loaded under for its names: every model ID.
Limits NameLimits() noexcept;

// "LIST: line N: PATH: message" for a file the lists name that could not be
// read; "PLACE: message" for one no list names (a stand-in, the archives
// always read).
std::string FailureLine(const FolderFile& file);

// "PLACE: message" for each list, then each listed file, that could not be
// read, in load order.
std::vector<std::string> FolderFailures(const GameFolder& folder);

// The names of a folder loaded under NameLimits(). `unread`, when given,
// gets one warning per list or IDE file that could not be read, in load
// order; the other files' failures are no concern of the names.
std::vector<std::string> FolderModelNames(const LoadedFolder& loaded, std::vector<std::string>* unread = nullptr);

}  // namespace velmora::game
