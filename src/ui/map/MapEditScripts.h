#pragma once

// The map's selection to and from the multiplayer mods' map scripts, for
// the clipboard: Copy as MTA map objects, Copy as Pawn, Paste objects.
//
//   ScriptOf(folder, {LAn.ipl line 2}, Pawn, names) -> "CreateObject(4000, 10, 0, 0, 0, 0, 0); // lan_a\n"
//   ScriptInstances("<object model=\"1337\" posX=\"1\" ... />") -> one instance at (1, ..), LOD -1

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "edit/instances.h"
#include "game/loaded_folder.h"
#include "interop/map_export.h"

namespace velmora {

// The instances as the companion's export writes them, with the rotation
// the game draws. Throws Error with the export's first failure.
std::string ScriptOf(const game::LoadedFolder& folder, std::span<const edit::InstanceRef> instances,
                     interop::ScriptFormat format, std::span<const std::string> model_names);

// The objects of a .map or Pawn text as instances to add (LOD -1, the
// angles as the quaternion the IPL stores). Throws Error "clipboard: line
// N: ..." for an object that does not read, and when the text holds none.
std::vector<edit::Instance> ScriptInstances(std::string_view text);

inline constexpr const char* kNoScriptObjectsMessage = "The clipboard holds no objects of a .map or Pawn script.";
// Paste objects with neither an open file of the game folder nor a selection.
inline constexpr const char* kNowhereToPasteMessage =
    "Nothing to paste into: open a file of the game folder, or select one of its instances.";

}  // namespace velmora
