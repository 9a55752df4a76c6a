#pragma once

// The objects of multiplayer map scripts -> a text IPL: one inst section,
// a line for each object, LOD -1, the model named from a game folder's IDE
// files or "dummy". Each real is written with the fewest decimals (at least
// 5) that read back to the same single, as to-text --exact writes them, and
// the angles become the quaternion the file stores (the conjugate of the
// rotation, w >= 0).
//
//   CreateObject(1337, 1.5, 2, 3, 0, 0, 90);  ->
//     "1337, dummy, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, -0.70710677, 0.70710677, -1"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "interop/script_objects.h"

namespace velmora::interop {

struct ScriptFile {
    std::string place;  // as messages name it
    ScriptContents contents;
};

struct ImportedIpl {
    std::string text;  // CR LF line ends
    std::size_t instances = 0;
    // "PLACE: line N: warning: the game draws only the heading of this rotation ..."
    std::vector<std::string> warnings;
};

// Throws Error "PLACE: line N: model -5 is no model ID" for a negative model.
ImportedIpl ObjectsToTextIpl(std::span<const ScriptFile> files, std::span<const std::string> model_names);

// The stored quaternion of an object's angles (x, y, z, w), as singles.
std::array<float, 4> StoredSingles(const ScriptObject& object);

// The interior word an object is written with: its interior, and flag 512
// where the game would draw only the heading of a rotation whose small tilt
// (|x|, |y| <= 0.05) has both x and y non-zero, so that it draws the
// rotation as written.
//   CreateObject(1, 0, 0, 0, 2, 3, 0)  -> 512 (x and y both tilt)
//   CreateObject(1, 0, 0, 0, 3, 0, 0)  -> 0 (x alone: the flag cannot help; TiltWarning says so)
std::int32_t StoredInterior(const ScriptObject& object);

// One object's inst line, without its line end.
std::string InstanceLine(const ScriptObject& object, std::string_view name);

// A warning for a rotation whose tilt the game will not draw, with the
// interior word it is written with; "" when it draws it whole.
std::string TiltWarning(const ScriptObject& object);

}  // namespace velmora::interop
