#pragma once

// The whole check over a set of inputs: every binary IPL named
// "X_stream<N>.ipl" is checked against the text IPL "X.ipl" among them
// (names matched ignoring case), every text IPL against itself, except a
// text file named "X_stream<N>" with any extension: that is a stream IPL in
// text form (img to-text's output), whose LODs index X's instances too.
//
//   inputs lae2.ipl (640 instances), gta3.img/LAE2_stream3.ipl (record 12: LOD 812)
//     -> {"gta3.img/LAE2_stream3.ipl", Record, 12, "LOD 812 is past the 640 instances of lae2.ipl"}
//   inputs lae2.ipl (640 instances), lae2_stream3.txt (line 14: LOD 812)
//     -> {"lae2_stream3.txt", Line, 14, "LOD 812 is past the 640 instances of lae2.ipl"}

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "check/finding.h"

namespace velmora::check {

struct IplInput {
    std::string place;  // as findings name it: the path given, or "ARCHIVE/NAME"
    std::string name;   // the file's own name, which links it ("lae2_stream3.ipl")
    // A binary IPL when they begin with "bnry", else a text IPL.
    std::span<const std::uint8_t> bytes;
    // A binary IPL entry of an archive after an earlier entry of its name:
    // the game ignores it, so it is reported and not checked.
    bool hidden_by_earlier_entry = false;
};

// Findings in the inputs' order, each file's in its own order. With
// `show_links`, every stream instance's LOD that resolves is added as a link.
std::vector<Finding> CheckLodLinks(std::span<const IplInput> inputs, bool show_links);

}  // namespace velmora::check
