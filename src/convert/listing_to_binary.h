#pragma once

// Text IPL lines -> the bytes of a binary IPL file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "convert/byte_sink.h"
#include "convert/byte_source.h"
#include "convert/line_notes.h"
#include "ipl/lines.h"

namespace velmora {

inline constexpr const char* kNoSectionsMessage = "Error on compiling";

// Line numbers of the last "inst", of the last "end" before the first
// "cars", of the last "cars" and of the last "end" after it.
struct TSectionMarks {
    std::optional<std::int32_t> InstLine;
    std::optional<std::int32_t> InstEnd;
    std::optional<std::int32_t> CarsLine;
    std::optional<std::int32_t> CarsEnd;
};

// Marker lines are compared whole and case-sensitively; the last match
// wins. Only the first 2^31 lines are looked at (ListingToBinary refuses
// longer texts).
TSectionMarks FindSections(const Lines& lines);

// The bytes of the binary file: header, one instance record per line
// between "inst" and its "end", one car record per line between "cars" and
// its "end". Throws Error with kind NoSections ("Error on compiling") when a
// marker is missing or the markers stand out of order (a negative count),
// and Error with kind Failure for the first line that cannot be converted:
//   "List index out of bounds (N)"             a field that is read is missing
//   "'TEXT' is not a valid floating point value" (TEXT after "." -> ",")
//   "'TEXT' is not a valid integer value"
//   "Floating point overflow"                  a real rounds beyond the largest single
//   "Out of memory while expanding memory stream"
// A line's failure carries the line's number (Error::line(), from 1). A
// record line with more fields than are read converts from the fields
// that are read, and `note` hears of the rest.
std::string ListingToBinary(const Lines& lines, const ExtraFieldsNote& note = {});

// How the conversion from a text shares its work: blocks of about
// `block_bytes` of text (whole lines), read on `threads` threads (0: one per
// processor). Any choice gives the same bytes and the same failure; tests
// choose small blocks.
struct TextBlocks {
    std::size_t block_bytes = std::size_t{4} << 20;
    unsigned threads = 0;
};

// The same conversion straight from a text file's bytes (up to the first
// NUL, cut into lines by the line rules without copying them), handed to
// `out` in blocks of a few MiB as the records are made: the header first,
// then the records. Fails as ListingToBinary does; blocks already handed out
// are then no file, and the caller drops them.
void ListingTextToBinary(std::string_view text, ByteSink& out, const ExtraFieldsNote& note = {},
                         const TextBlocks& blocks = {});

// The same from a text that is read block by block, never whole (a file):
// a few blocks of text in memory, whatever its size. The text is read twice,
// first for its lines and markers, then for its records; a source that gives
// fewer bytes than its size or other lines the second time (another program
// cut or changed the file meanwhile) fails with "Stream read error".
// Blocks a read copies: smaller than a text in memory wants, so that a block
// is still in the processor's cache when it is read through.
inline constexpr TextBlocks kReadTextBlocks{std::size_t{512} << 10, 0};

void ListingTextToBinary(const ByteSource& text, ByteSink& out, const ExtraFieldsNote& note = {},
                         const TextBlocks& blocks = kReadTextBlocks);

}  // namespace velmora
