#pragma once

// The objects and removals of the multiplayer mods' map scripts, read line
// by line: MTA's .map (XML elements) and SA-MP/open.mp Pawn (calls). What
// is neither is skipped and counted; a line that holds one of these but
// does not read fails with its line's number.
//
// .map:  <object model="1337" posX="1" posY="2" posZ="3" rotX="0" rotY="0" rotZ="90" interior="0" />
//        <removeWorldObject model="1337" lodModel="0" radius="0.25" interior="0" posX=".." posY=".." posZ=".." />
//        attributes in any order, spaces around "=", quotes ' or ", rotations and interior 0 when left out
// Pawn:  CreateObject(1337, 1.0, 2.0, 3.0, 0.0, 0.0, 90.0);
//        obj = CreateDynamicObject(1337, Float:1.0, 2.0, 3.0, 0, 0, 90, -1, 5);  // interior 5
//        CreateDynamicObjectEx(1337, 1.0, 2.0, 3.0, 0, 0, 90, 300.0, 300.0, {-1}, {5});
//        RemoveBuildingForPlayer(playerid, 1337, 1.0, 2.0, 3.0, 0.25);
//        removeWorldModel(1337, 0.25, 1.0, 2.0, 3.0, 0)          (MTA's Lua)
//        "//" and "/* */" comments, and lines starting with "--", hold nothing
//
//   "CreateObject(1337, 1.0, 2.0);" -> Error line 1 "CreateObject has 3 arguments; it needs 7"
//   "CreateObject(1337, 1.0, 2.0, abc, 0, 0, 0);"
//                                   -> Error line 1 "CreateObject: z: 'abc' is not a number"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::interop {

struct ScriptObject {
    std::int64_t line = 0;  // counted from 1 among all lines of the text
    std::int32_t model = 0;
    float x = 0, y = 0, z = 0;
    float rx = 0, ry = 0, rz = 0;  // ZXY degrees
    std::int32_t interior = 0;     // 0 where the script says -1 (any)
};

struct ScriptRemoval {
    std::int64_t line = 0;
    std::int32_t model = -1;      // -1: any model
    std::int32_t lod_model = -1;  // <removeWorldObject lodModel>: also removed; -1 none
    float x = 0, y = 0, z = 0;
    float radius = 0;
    std::optional<std::int32_t> interior;  // nothing: any
};

struct ScriptContents {
    std::vector<ScriptObject> objects;
    std::vector<ScriptRemoval> removals;
    // .map: elements other than objects and removals (and <map> itself);
    // Pawn: lines that hold neither, blank lines and comments left out.
    std::int64_t skipped = 0;
};

// Throws Error with the line of the first element or call that does not read.
ScriptContents ReadMapElements(std::string_view text);
ScriptContents ReadPawnCalls(std::string_view text);

// A text whose first thing (after blanks and a byte-order mark) is "<" is a
// .map; any other is read as Pawn (or Lua).
bool LooksLikeMap(std::string_view text) noexcept;
ScriptContents ReadScript(std::string_view text);

}  // namespace velmora::interop
