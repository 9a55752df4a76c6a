#pragma once

// The yardstick: what a quick converter would do with the C library alone,
// snprintf("%.5f") one way and strtof the other. Not exact (it rounds halves
// to even on the binary value and reads the text in double rounding's
// stead); only there to put the exact conversions' speed in proportion.

#include <cstdint>
#include <span>
#include <string>

#include "ipl/lines.h"

namespace velmora::bench {

// The listing's lines, one snprintf per line.
void YardstickBinaryToListing(std::span<const std::uint8_t> bytes, Lines& listing);

// The binary file, every number read by strtof or strtol straight from the
// file's text (which must end in a NUL, as std::string's does).
std::string YardstickListingToBinary(const std::string& text);

}  // namespace velmora::bench
