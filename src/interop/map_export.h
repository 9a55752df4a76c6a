#pragma once

// Instances of IPL files -> the lines of a multiplayer map script, with the
// rotation the game draws (or the quaternion's own) as ZXY degrees and each
// number the fewest decimals that read back to the same single.
//
//   mta:      <object id="pier (lae2.ipl:3)" model="4012" interior="0" dimension="0"
//                     posX="1" posY="2" posZ="3" rotX="0" rotY="0" rotZ="90" />   (one line)
//   pawn:     CreateObject(4012, 1, 2, 3, 0, 0, 90); // pier
//   streamer: CreateDynamicObject(4012, 1, 2, 3, 0, 0, 90, -1, 0); // pier
//   removals: RemoveBuildingForPlayer(playerid, 4012, 1, 2, 3, 0.25);
//             <removeWorldObject model="4012" lodModel="4010" radius="0.25" interior="0" posX="1" posY="2" posZ="3" />

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "interop/ipl_instances.h"
#include "interop/rotation.h"

namespace velmora::interop {

enum class ScriptFormat { Mta, Pawn, Streamer };

// X1 <= x <= X2 and Y1 <= y <= Y2, the corners in any order.
struct Area {
    long double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool Holds(long double x, long double y) const noexcept;
};

struct ExportOptions {
    ScriptFormat format = ScriptFormat::Mta;
    RotationRule rotation = RotationRule::AsDrawn;
    bool removals = false;                   // the removal of each instance too
    std::span<const std::string> model_names;  // by ID; "" or past the end: none
    std::optional<Area> area;
    std::optional<std::int32_t> interior;    // only instances of this area code (the low 8 bits)
};

struct ExportedScript {
    std::string text;                   // the whole script, LF line ends
    std::size_t objects = 0;            // instances written
    std::vector<std::string> warnings;  // "PLACE: line N: warning: rotation of length 1.21, normalised"
    // "PLACE: line N: the position is not a finite number": nothing should be written
    std::vector<std::string> failures;
};

// The instances of `files`, in order; LODs are looked up among `files` and
// then `lod_sources` (a game folder's text IPLs), for the removals.
ExportedScript ExportScript(std::span<const IplFile> files, std::span<const IplFile> lod_sources,
                            const ExportOptions& options);

// The angles as they are written: each rounded to a single, -180 as 180.
Degrees WrittenAngles(const Degrees& angles) noexcept;

}  // namespace velmora::interop
