#pragma once

// The LODs of a stream IPL's instances checked against the text IPL its name
// links it to, whichever form the stream IPL has: the game's binary file
// (instances are records) or its listing as img to-text writes it, edited by
// a modder (instances are lines).
//
//   record 12, LOD 812; lae2.ipl of 640 instances -> "record 12: LOD 812 is past the 640 instances of lae2.ipl"
//   line 4, LOD 17; lae2.ipl line 22 is "4012, lod_pier, ..." and `show_links`
//                                                -> link "line 4: LOD 17 -> lae2.ipl line 22 (4012, lod_pier)"
//   LODs 3 and 5, no lae2.ipl among the inputs    -> "2 instances have a LOD that cannot be checked: lae2.ipl is not among the inputs"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/text_ipl.h"

namespace velmora::check {

// What the file's name links it to.
struct StreamLink {
    // The name "X_stream<N>.ipl" asks for ("X.ipl"); nothing for any other name.
    std::optional<std::string> wanted;
    // That text IPL, when it is among the inputs.
    const TextIpl* text = nullptr;
};

// Adds each LOD's problem, or with `show_links` its link, under `place` at
// `at`; then one finding for the whole file when LODs other than -1 have no
// text IPL to point into.
void CheckStreamLods(std::string_view place, FindingAt at, std::span<const InstanceLod> lods,
                     const StreamLink& link, bool show_links, std::vector<Finding>& findings);

}  // namespace velmora::check
