#pragma once

// The edits of a game folder's map, each from the folder as read to the new
// bytes of every file it changes (edit/folder_edit.h), every LOD link kept
// on its object.
//
//   Select(folder, {4000, {1234.5, -876.25, 13.5}, 1})  -> every instance of model 4000 within 1 unit
//   Remove(folder, selected, {.with_lods = true})       -> the instances gone, their LODs too where
//                                                          no kept instance links to them
//   Move(folder, selected, {10, 0, 0}, {})              -> the instances 10 units east
//   Turn(folder, selected, 90, {})                      -> turned about the vertical through their centre
//   Add(folder, {InstanceIn::Text, 0}, {instance}, {})  -> appended to the text IPL's inst lines
//   FixLodDrift(folder, {})                             -> every drifted link on the object at its place

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "edit/instances.h"
#include "edit/folder_edit.h"
#include "game/limits.h"

namespace velmora::edit {

// The instances the multiplayer mods' removals match: of one model (or any),
// standing within a sphere, in one interior when given.
struct Selection {
    std::int32_t model = -1;  // -1: any model
    std::array<long double, 3> centre{};
    long double radius = 0;
    std::optional<std::int32_t> interior;  // compared with the low 8 bits of the field
};

// The matching instances, text IPLs first, then stream IPLs, each in file order.
std::vector<InstanceRef> Select(const game::LoadedFolder& folder, const Selection& selection);

struct EditOptions {
    // Remove: an instance's LOD goes too when no kept instance links to it.
    // Move: a LOD that serves only moved instances moves with them.
    bool with_lods = false;
    game::Limits limits;
};

EditOutcome Remove(const game::LoadedFolder& folder, std::span<const InstanceRef> instances, const EditOptions& options);

EditOutcome Move(const game::LoadedFolder& folder, std::span<const InstanceRef> instances,
                 const std::array<long double, 3>& by, const EditOptions& options);

// Turns by `degrees` (counterclockwise seen from above) about the vertical
// axis through the centre of the instances' bounding box.
EditOutcome Turn(const game::LoadedFolder& folder, std::span<const InstanceRef> instances, long double degrees,
                 const EditOptions& options);

// Appends `instances` to a text IPL's inst lines (`into.in` Text, no index
// moves) or to a stream IPL's records; `into.index` is not used.
EditOutcome Add(const game::LoadedFolder& folder, const InstanceRef& into, std::span<const Instance> instances,
                const EditOptions& options);

// The text IPL or stream IPL of this place or file name (ignoring case).
std::optional<InstanceRef> FindIplFile(const game::LoadedFolder& folder, std::string_view place_or_name);

struct DriftRepair {
    EditOutcome outcome;
    // Links left drifted, each at its line or record with why; empty when none is.
    std::vector<check::Finding> left;
};

// Re-points every link of each drift the folder shows (game/loaded_folder.h:
// links shifted alike by a line taken out of or put into their text IPL
// after they were made) onto the object standing where its instance stands.
// Links of a drift that no repair can point right are `left`, each with why.
DriftRepair FixLodDrift(const game::LoadedFolder& folder, const EditOptions& options);

}  // namespace velmora::edit
