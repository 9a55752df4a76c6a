#pragma once

// Which instances of the game folder the map's selection names, for the
// editing session (MapEditSession.h): a point of the folder drawn beneath,
// or a point of the open file when the folder holds that same file.
//
//   folder point 7, in "data/maps/LA/LAn.ipl" whose points start at 5
//       -> {Text, LAn.ipl's index in texts, inst line 2}
//   open file "lan_stream0.ipl", its points 0 and 2
//       -> {Stream, the folder's lan_stream0.ipl, records 0 and 2}

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "edit/instances.h"
#include "game/loaded_folder.h"

namespace velmora {

struct MapFolder;

// The instances of these points of `map` (read from a folder of the same
// files as `loaded`), in the order given; a point of a file the loaded
// folder no longer has, or past its instances, is left out.
std::vector<edit::InstanceRef> FolderPointRefs(const game::LoadedFolder& loaded, const MapFolder& map,
                                               std::span<const std::uint32_t> points);

// The points of `map` (read from `loaded`) of these instances, in order;
// those of the open file's own copy (`open`, when the folder holds it) are
// left out.
std::vector<std::uint32_t> FolderPointsOf(const game::LoadedFolder& loaded, const MapFolder& map,
                                          std::span<const edit::InstanceRef> refs,
                                          const std::optional<edit::InstanceRef>& open);

// The folder's text IPL or stream IPL named `open_name` (ignoring case, the
// first in load order) when it has `instances` instances, as the open file
// has: the open file's instance points then name its instances. Nothing
// when the folder has no such file or another count (the listing shows some
// other copy).
std::optional<edit::InstanceRef> OpenFileInFolder(const game::LoadedFolder& loaded, std::string_view open_name,
                                                  std::size_t instances);

// The instances of the open file's points (each below its instance count),
// in the file `in` (OpenFileInFolder).
std::vector<edit::InstanceRef> OpenPointRefs(const edit::InstanceRef& in, std::span<const std::uint32_t> points);

}  // namespace velmora
