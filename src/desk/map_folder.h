#pragma once

// What the map keeps of a game folder: every instance of its text IPLs and
// of its archives' stream IPLs, in flat arrays like the open file's points
// (desk/map_points.h), drawn faintly beneath them and coloured by file; the text
// IPLs' instances as LOD targets, for the LODs of an open stream IPL; and
// the model names. Built once from the loaded folder (game/loaded_folder.h)
// when a folder is chosen, then shared, never changed; nothing is parsed
// here.
//
// Per point: the MapPoints arrays (25 bytes), the line or record number
// (4) and the file (2); about 35 with the view's grid.
//
//   data/maps/LA/LAn.ipl, "inst" / "4012, pier, 0, 10, -3, 7, 0, 0, 0, 1, -1" / "end"
//       -> point: file "data/maps/LA/LAn.ipl", line 2, model 4012, (10, -3, 7)
//   models/gta3.img holding lan_stream0.ipl with 3 instances
//       -> 3 points: file "models/gta3.img/lan_stream0.ipl", records 1 to 3
//
// A line that does not read as an instance keeps its place in the numbering
// (a LOD counts it) but has no position, and so is never drawn; nor is a
// point far outside the world (the frame's arrows are the open file's).
// Cars are not kept.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desk/map_lod_targets.h"
#include "desk/map_points.h"

namespace velmora {

namespace game {
struct LoadedFolder;
}

struct MapFolderFile {
    std::string place;   // "data/maps/LA/LAn.ipl", "models/gta3.img/lan_stream0.ipl"
    std::string name;    // the file's or entry's own name, "LAn.ipl"
    bool stream = false; // a binary stream IPL: its points are numbered by record
    std::uint32_t first = 0, count = 0;  // its points: [first, first + count)
};

struct MapFolder {
    std::string folder;  // as the status bar shows it
    std::vector<MapFolderFile> files;
    // Instances only; `points.instances == points.size()`.
    MapPoints points;
    std::vector<std::uint32_t> number;  // per point: line (text IPL) or record, from 1
    std::vector<std::uint16_t> file;    // per point: index into `files`
    // Model names by ID, "" where none.
    std::vector<std::string> model_names;
    // One warning per list or IDE file that could not be read, whose names
    // are missing (FolderModelNames::unread): the status bar says so.
    std::vector<std::string> unread_names;

    // The text IPL of this name (ignoring case, the first in load order as
    // the game pairs them), for the LODs of a stream IPL: its place and
    // instances. Nothing when the folder has none.
    struct TextIpl {
        std::string place;
        std::string name;
        std::vector<LodTarget> lods;
    };
    std::vector<TextIpl> texts;
    const TextIpl* TextIplNamed(std::string_view name) const;

    // The name of model `id`, empty when the folder names none.
    std::string_view ModelName(std::int32_t id) const noexcept {
        if (id < 0 || static_cast<std::size_t>(id) >= model_names.size()) return {};
        return model_names[static_cast<std::size_t>(id)];
    }

    // The bytes the arrays and the LOD targets hold, for the benchmark (the
    // names apart: the listing has them anyway).
    std::size_t MemoryBytes() const noexcept;
};

// The points of every text IPL and archive stream IPL of the loaded folder,
// in the game's load order. Files that failed are left out. `go_on`, when
// given, is asked before each file; false stops the work by throwing
// Cancelled.
std::shared_ptr<MapFolder> ReadMapFolder(const game::LoadedFolder& folder, const std::function<bool()>& go_on = {});

}  // namespace velmora
