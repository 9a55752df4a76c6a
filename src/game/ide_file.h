#pragma once

// IDE files read as the game reads them: the sections objs, tobj, anim,
// weap, hier, cars and peds define model IDs (field 0) with their names
// (field 1); every other section (txdp, 2dfx, path, ...) is skipped up to
// its "end". Numbers are read as the game reads them (ipl/scan_number.h).
//
//   objs
//   1000, pier, lae2, 300, 0                 -> model 1000 "pier"
//   1001, old, lae2, 1, 300, 0               -> model 1001 "old" (mesh-count form)
//   1002, near, lae2, 2, 0                   -> model 1002, warning: draw distance below 4,
//                                               read in the mesh-count form
//   11025.2, bad, lae2, 300, 0               -> model 11025, warning: the game reads 11025
//   end
//   tobj
//   1003, lamp, lae2, 300, 0, 20, 6          -> model 1003 "lamp"
//   end
//   anim
//   1004, door, lae2, door_anim, 300, 0      -> model 1004 "door"
//   end

#include <cstdint>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "game/limits.h"

namespace velmora::game {

// One model definition, in file order. Views point into the file's text.
struct IdeModel {
    std::int32_t id = 0;
    std::string_view name;
    std::int64_t line = 0;
};

// Appends every definition of `text` to `models` and each problem of its
// lines (too few fields, a number with text after it, an ID outside the
// limit, a draw distance below 4) to `findings` under `place`. An ID the
// game cannot read defines nothing; one outside 0..limit-1 is reported and
// not added.
void ReadIdeFile(std::string_view place, std::string_view text, const Limits& limits,
                 std::vector<IdeModel>& models, std::vector<check::Finding>& findings);

}  // namespace velmora::game
