#pragma once

// Binary IPL file -> 19 header lines and the listing.

#include <cstdint>
#include <span>

#include "convert/byte_sink.h"
#include "ipl/lines.h"

namespace velmora {

enum class BinaryVerdict { Accepted, Rejected };

// Rejected (both lists untouched) when the bytes do not start with "bnry".
// Otherwise empties both lists and fills them. A failure partway (a
// signalling NaN, a record cut short by the end of the file) throws Error
// and leaves the lines made before it.
BinaryVerdict BinaryToListing(std::span<const std::uint8_t> bytes, Lines& header_lines,
                              Lines& listing);

// The same listing as the text that Save writes (every line followed by
// CR LF), after the header lines when `with_header`, handed to `out` in
// blocks of a few MiB as it is made: the whole listing is never held.
// Rejected: nothing is written. A file that would fail partway fails with
// the same Error before its first byte is written, so what `out` gets is
// always the whole text; only `out`'s own failures can stop it midway.
BinaryVerdict BinaryToListingText(std::span<const std::uint8_t> bytes, bool with_header,
                                  ByteSink& out);

}  // namespace velmora
