#pragma once

// One binary IPL checked as the game reads it: at the offsets and for the
// counts its header gives. Records are taken where this program writes
// them (instances from byte 76), so a wrong offset is reported once and
// does not turn every record into noise.
//
//   header noii 500 in a file of 23 records -> "noii is 500, but the file holds only 23 instance records"
//   header offii 80                          -> "offii is 80, the instance records start at 76"
//   record 12 with LOD 812, linked to a text IPL of 640 instances
//                                            -> "record 12: LOD 812 is past the 640 instances of lae2.ipl"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "check/stream_lods.h"

namespace velmora::check {

// Adds the header's problems and each instance's LOD problem to `findings`
// under `place`; with `show_links`, each LOD that resolves, as a link.
// The bytes must begin with "bnry".
void CheckBinaryIpl(std::string_view place, std::span<const std::uint8_t> bytes,
                    const StreamLink& link, bool show_links, std::vector<Finding>& findings);

// Only the header's problems, for a reader that has decoded the records
// already and checks their LODs with CheckStreamLods. False when the bytes
// hold no whole header (and that is said).
bool CheckBinaryIplHeader(std::string_view place, std::span<const std::uint8_t> bytes,
                          std::vector<Finding>& findings);

}  // namespace velmora::check
