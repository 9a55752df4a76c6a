#pragma once

// The game folder the user chose for model names and the map, read whole
// (io), loaded once (game), and from that one load its model names and the
// map's arrays. Nothing is kept of a read that failed or was cancelled, so
// the window changes nothing until it has all of it.
//
//   ReadChosenGameFolder("/games/sa", progress)
//       -> names[4000] "lan_stream_a", map with every instance of the folder,
//          map->model_names == names, the read folder for the LOD checks
//   ReadChosenGameFolder("/tmp", ...)  -> Error "This is no game folder: it has no data/gta.dat"

#include <memory>
#include <string>
#include <vector>

#include "desk/map_folder.h"
#include "game/loaded_folder.h"
#include "io/game_folder.h"
#include "io/work_progress.h"

namespace velmora {

struct ChosenGameFolder {
    // Model names by ID, "" where none.
    std::vector<std::string> names;
    // The map's arrays, with the same names and the warnings of the list
    // and IDE files whose names could not be read; `folder` is left to the
    // caller, who shows it.
    std::shared_ptr<MapFolder> map;
    std::shared_ptr<const LoadedGameFolder> loaded;
    // `loaded` loaded under the game's own limits, as the map's edits start
    // from it; made here, off the window's thread, so that opening the map
    // need not load the folder again.
    std::unique_ptr<game::LoadedFolder> for_edits;
};

// `progress` hears the files as ReadGameFolder says them, then once more
// (the count at its end) before the load and each map file; false stops
// the work by throwing Cancelled. Throws Error as ReadGameFolder does.
ChosenGameFolder ReadChosenGameFolder(const std::string& path, const WorkProgress& progress = {});

}  // namespace velmora
