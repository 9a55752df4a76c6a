#pragma once

// Binary IPL file -> 19 header lines and the listing.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "convert/byte_sink.h"
#include "convert/byte_source.h"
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

// How the text is made: the records cut into blocks of `block_records`,
// formatted side by side on `threads` threads (0: one per processor) and
// handed out in their order. Any choice gives the same text and the same
// failure; tests choose small blocks. A block's text (some 380 KiB) is still
// in the processor's cache when it is written out: larger blocks cost more
// than the handing over they save.
struct ListingBlocks {
    std::size_t block_records = 4096;
    unsigned threads = 0;
    // The caller throws away what `out` got when the conversion fails (a new
    // file that replaces the output only once whole): a file that holds
    // every record its header counts is then read once, listed as it is
    // looked at, and a fault stops the listing midway with the same Error.
    bool partial_output_discarded = false;
};

// The same listing as the text that Save writes (every line followed by
// CR LF), after the header lines when `with_header`, handed to `out` a
// block at a time as it is made: the whole listing is never held.
// Rejected: nothing is written. A file that would fail partway fails with
// the same Error before its first byte is written, so what `out` gets is
// always the whole text; only `out`'s own failures can stop it midway.
BinaryVerdict BinaryToListingText(std::span<const std::uint8_t> bytes, bool with_header,
                                  ByteSink& out, const ListingOptions& options = {},
                                  const ListingBlocks& blocks = {});
// The same from a source too large to be worth holding whole: only a few
// blocks of records are in memory at a time. The records are read twice
// (once with `partial_output_discarded`), first to find what would stop the
// listing, then to list them; a record that is gone or has become a
// signalling NaN the second time (another program changed the file
// meanwhile) fails with "Stream read error", what `out` got until then
// being no listing.
BinaryVerdict BinaryToListingText(const ByteSource& in, bool with_header, ByteSink& out,
                                  const ListingOptions& options = {}, const ListingBlocks& blocks = {});

}  // namespace velmora
