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
    std::vector<std::size_t> links;      // indices into the links given, in their order
    std::int64_t first_moved = 0;        // the index of the first instance the edit moved
    std::int64_t behind_line = 0;        // the text IPL's line before it
};

// One edit of the text IPL, told by its links: the number of places most
// misplaced links point past an instance at their own position, and the
// index from which links are shifted by it, in front of which they stand
// at their LOD. The index is the first where the fewest links disagree (a
// link in place behind it, or shifted in front of it, or shifted by
// another number); a few may, because in a real map some objects stand at one spot
// and a shifted link lands on one by chance, but they must be few against
// the shifted links (fewer than a quarter), and there must be at least
// kFewestShifted of those, or one that reaches the last instance (an edit
// among the last lines leaves few links behind it). A LOD past the last
// instance is weighed too: a removed line pushes the links to the last
// objects there.
//
//   instances at 0, 10, 20, ... 190; links (own position, LOD) (10, 1),
//   (50, 6), (90, 10), (40, 5): instance 4 was removed
//     -> places 1, links {1, 2, 3}, first moved 4, behind the line of instance 3
//   the same with a link at 130 to instance 13, which by chance stands
//   there too (a link in place behind the edit) -> the same shift: 1 link
//   against 3
//   instances at 0, 10, ... 180 (instance 18 was removed); a link (190, 19)
//     -> places 1, links {0}, first moved 18: LOD 19 is past the end, and
//        the last instance stands at its position
std::optional<LodShift> FindLodShift(std::span<const LodLink> links, const check::TextIpl& text);

// True when the link's LOD is an instance, read, that stands at the link's
// own position.
bool StandsAtLod(const LodLink& link, const check::TextIpl& text) noexcept;

// "warning: 173 LODs point 1 place past an instance ..." for the stream IPL.
std::string LodShiftMessage(const LodShift& shift, std::string_view text_name);

}  // namespace velmora::game
