#pragma once

// Where the map scripts meet the folder's edits: remove --from FILE takes
// its selections from a script's removals (interop_commands.cpp), and
// import --into NAME adds its objects through the edits (edit_commands.cpp).

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "commands.h"
#include "edit/edits.h"

namespace velmora::cli {

// One selection a removal of FILE (RemoveBuildingForPlayer, removeWorldModel,
// <removeWorldObject>; a removeWorldObject's lodModel one more); nothing,
// after "FILE: message" or "FILE: line N: message" on standard error, when
// FILE cannot be read or holds no removal.
std::optional<std::vector<edit::Selection>> RemovalSelectionsOrReport(const std::string& file, const Streams& streams);

// Adds the instances to the IPL file NAME of the folder (a place or a file
// name, ignoring case), all or nothing, saying what was added as remove
// says what it removes. Returns the exit status.
int AddToFolder(const std::string& folder, const std::string& into, std::span<const edit::Instance> instances,
                const Streams& streams);

}  // namespace velmora::cli
