#pragma once

// A text IPL read as the game reads it -> the bytes of a binary IPL file.
// The listing conversion wants the listing's own shape (one "inst", one
// "cars", each closed by "end", in that order); the text IPLs that map
// editors and the game write are read here by the game's rules instead
// (ipl/game_text.h): sections by keyword in any case and order, "cull",
// "pick", "enex" and the others skipped, comments and blank lines skipped.
// Every "inst" section gives instance records and every "cars" section car
// records, in file order; no "cars" section means no cars.
//
//   "# LA\nINST\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\ncull\n...\nend\n"
//       -> a file with 1 instance and no cars
//
// A line's fields are mapped to a record by the record tables and read by
// the listing's number rules, with its messages ("'2x' is not a valid
// floating point value", "List index out of bounds (3)"), each failure
// carrying its line's number (counted from 1 among all lines). A car's
// angle is read as the game reads it, as stored (radians), not divided by
// -100 as the listing's is.
//
// A text with neither an "inst" nor a "cars" section (an empty file, an
// interior with only "enex") holds nothing, as the game loads it: the result
// is the 76-byte header with no records, and `no_sections` is called so the
// user can be told. A binary IPL (the "bnry" magic) fails with "Error on
// compiling" (ErrorKind::NoSections): it is no text to convert.
//
//   ""                   -> header only, no_sections() called
//   "bnry..."            -> Error "Error on compiling"

#include <functional>
#include <string>
#include <string_view>

#include "convert/line_notes.h"

namespace velmora {

// What to say of a text without records: standard error's warning line.
inline constexpr const char* kNoRecordSectionsWarning =
    "warning: no inst or cars section; the binary IPL holds nothing";

std::string GameTextToBinary(std::string_view text, const ExtraFieldsNote& note = {},
                             const std::function<void()>& no_sections = {});

}  // namespace velmora
