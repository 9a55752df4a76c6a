#pragma once

// The objects of multiplayer map scripts as the edits add them to a game
// folder: LOD -1, the angles as the stored quaternion, the interior word the
// import writes.
//
//   AddedInstances({{"x.pwn", ReadScript("CreateObject(1337, 1, 2, 3, 0, 0, 90);")}})
//     -> one instance of model 1337 at (1, 2, 3)

#include <span>
#include <vector>

#include "ipl/instance_numbers.h"
#include "interop/ipl_import.h"

namespace velmora::interop {

// Throws Error "PLACE: line N: model -5 is no model ID" for a negative model.
std::vector<InstanceNumbers> AddedInstances(std::span<const ScriptFile> files);

}  // namespace velmora::interop
