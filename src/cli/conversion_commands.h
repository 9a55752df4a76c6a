#pragma once

// What img to-binary shares with to-binary (conversion_commands.cpp): a text
// IPL converted is reported alike wherever its bytes go.
//   "PLACE: line 7: warning: 12 fields; only the first 11 are read (a decimal comma?)"
//   "INPUT: this is a text IPL with other sections; --as-game reads it as the game does"

#include <cstdio>
#include <string>

#include "convert/line_notes.h"
#include "io/failure_message.h"

namespace velmora::cli {

// Warns on `err` of each line with more fields than are read.
ExtraFieldsNote WarnOfExtraFields(std::FILE* err, const std::string& place);

// The last line, after a text file `input` failed to convert without
// --as-game in a way that a text of the game's shape fails ("Error on
// compiling", "List index out of bounds (3)"), when --as-game reads it.
void HintIfGameText(std::FILE* err, const std::string& input, const FailureMessage& failure);

}  // namespace velmora::cli
