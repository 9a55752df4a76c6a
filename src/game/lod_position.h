#pragma once

// Where a LOD stands. In the game's own files an instance and its LOD stand
// at the same place, so a LOD far from its instance points at the wrong
// object, and deleting or adding one inst line of a text IPL silently
// re-points every later link by the same number of places.
//
//   stream records at (0,0,0), (5,0,0), (9,0,0) with LODs 3, 4, 5 into a text
//   IPL whose instances 2, 3, 4 stand at those places (an inst line was
//   removed before instance 2, its line 57 the last before the gap)
//     -> LodShift{k 1, 3 links, behind line 57}
//     -> "3 LODs point 1 place past an instance at their own position in
//         lae2.ipl, every one behind line 57: was a line removed there?"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/text_ipl.h"

namespace velmora::game {

using Position = std::array<float, 3>;

// Two positions this close are one place: a text written with fewer
// decimals than a single holds still stands where its binary twin does.
inline constexpr long double kSamePlace = 0.01L;

// The distance in x87 extended precision.
long double Distance(const Position& a, const Position& b) noexcept;

// One LOD link whose index resolves to an instance of the text IPL that
// was read (TextInstance::read).
struct LodLink {
    Position position;  // of the instance that has the LOD
    std::int32_t lod = 0;
};

// Places to look either side of a LOD for the instance that stands at the
// link's own position.
inline constexpr std::int64_t kShiftSearch = 16;
// Fewer links than this shifted alike are no pattern.
inline constexpr std::size_t kFewestShifted = 2;

struct LodShift {
    std::int64_t places = 0;             // the LOD minus the index of the instance at its place
    std::vector<std::size_t> links;      // indices into the links given
    std::int64_t behind_line = 0;        // the text IPL's line before the first shifted target
};

// Among the links that do not stand at their LOD's place, those that all
// point the same number of places away from an instance at their own
// position, when there are enough of them and every link at its place
// points in front of them: the sign of one edit of the text IPL.
std::optional<LodShift> FindLodShift(std::span<const LodLink> links, const check::TextIpl& text);

// "warning: 173 LODs point 1 place past an instance ..." for the stream IPL.
std::string LodShiftMessage(const LodShift& shift, std::string_view text_name);

}  // namespace velmora::game
