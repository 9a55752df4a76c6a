#pragma once

// Binary IPL file -> 19 header lines and the listing.

#include <cstdint>
#include <span>
#include <string>

#include "convert/byte_sink.h"
#include "ipl/lines.h"

namespace velmora {

enum class BinaryVerdict { Accepted, Rejected };

// What the listing writes beyond the file's own bytes. The defaults give
// the plain listing, as Save writes it.
struct ListingOptions {
    // Reals with the fewest decimals that read back to the same single, and
    // never fewer than the usual 5 where those already read back, so an
    // untouched file converts back to the same bytes.
    bool exact_reals = false;
    // Model names by ID: an instance line's field 1 names its model instead
    // of "dummy". An ID past the table's end, or with an empty name, keeps
    // "dummy".
    std::span<const std::string> model_names;
};

// Rejected (both lists untouched) when the bytes do not start with "bnry".
// Otherwise empties both lists and fills them. A failure partway (a
// signalling NaN, a record cut short by the end of the file) throws Error
// and leaves the lines made before it.
BinaryVerdict BinaryToListing(std::span<const std::uint8_t> bytes, Lines& header_lines,
                              Lines& listing, const ListingOptions& options = {});

// The same listing as the text that Save writes (every line followed by
// CR LF), after the header lines when `with_header`, handed to `out` in
// blocks of a few MiB as it is made: the whole listing is never held.
// Rejected: nothing is written. A file that would fail partway fails with
// the same Error before its first byte is written, so what `out` gets is
// always the whole text; only `out`'s own failures can stop it midway.
BinaryVerdict BinaryToListingText(std::span<const std::uint8_t> bytes, bool with_header,
                                  ByteSink& out, const ListingOptions& options = {});

}  // namespace velmora
