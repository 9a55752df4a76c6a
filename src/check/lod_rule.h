#pragma once

// The one rule every LOD index follows, in a text IPL's own inst section and
// from a stream IPL into its text IPL: -1 means no LOD, anything else must
// be an index into the text IPL's instances, counted from 0 in file order.
//
//   LodProblem(-1, 640, "lae2.ipl")  -> nothing
//   LodProblem(639, 640, "lae2.ipl") -> nothing
//   LodProblem(812, 640, "lae2.ipl") -> "LOD 812 is past the 640 instances of lae2.ipl"
//   LodProblem(-5, 640, "lae2.ipl")  -> "LOD -5 is below -1, the only value for no LOD"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::check {

inline constexpr std::int32_t kNoLod = -1;

std::optional<std::string> LodProblem(std::int32_t lod, std::size_t instance_count,
                                      std::string_view text_ipl_name);

// "1 instance", "640 instances"
std::string CountOf(std::size_t count, std::string_view singular, std::string_view plural);

}  // namespace velmora::check
