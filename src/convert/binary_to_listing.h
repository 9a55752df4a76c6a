#pragma once

// Binary IPL file -> 19 header lines and the listing.

#include <cstdint>
#include <span>

#include "ipl/lines.h"

namespace velmora {

enum class BinaryVerdict { Accepted, Rejected };

// Rejected (both lists untouched) when the bytes do not start with "bnry".
// Otherwise empties both lists and fills them. A failure partway (a
// signalling NaN, a record cut short by the end of the file) throws Error
// and leaves the lines made before it.
BinaryVerdict BinaryToListing(std::span<const std::uint8_t> bytes, Lines& header_lines,
                              Lines& listing);

}  // namespace velmora
