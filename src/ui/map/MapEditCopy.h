#pragma once

// Copy and paste on the map: the instances copied, and where their copies go.
//
//   copied LAn.ipl's lines 3 and 5          -> into LAn.ipl, their LODs kept
//   copied records 0 and 1 of the open lan_stream0.ipl -> into lan_stream0.ipl
//   a record of lan_stream0.ipl and a line of LAe.ipl  -> into LAn.ipl (the record's text IPL)
//   PlacedAt(copied, 100, 200)              -> the copies' centre at (100, 200), heights kept

#include <optional>
#include <span>
#include <vector>

#include "edit/instances.h"
#include "game/loaded_folder.h"

namespace velmora {

struct CopiedInstances {
    std::vector<edit::Instance> instances;
    // The text IPL of the first copied instance (a stream record's paired
    // one), or the open stream IPL when every copy came from it.
    edit::InstanceRef into;
};

// The values of `copied` (not empty) as the folder holds them now. A LOD is
// kept where it names an instance of the file they go into, else it is -1.
CopiedInstances CopyInstances(const game::LoadedFolder& folder, std::span<const edit::InstanceRef> copied,
                              const std::optional<edit::InstanceRef>& open_file);

// The copies moved so that the centre of their extent lies at (x, y).
std::vector<edit::Instance> PlacedAt(const CopiedInstances& copied, long double x, long double y);

}  // namespace velmora
