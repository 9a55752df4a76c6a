#pragma once

#include <cstdio>
#include <string>

#include "convert/line_notes.h"
#include "io/failure_message.h"
#include "options.h"

namespace velmora::cli {

// Converts every input; a failing input is reported on `err` as
// "INPUT: message" and the others still convert. Returns the exit status:
// 0 when all converted, 1 when any failed.
int RunConversions(const Options& options, std::FILE* out, std::FILE* err);

// How the companion says what happened to one input (`place`, the input as
// given or ARCHIVE/NAME), shared by the commands that convert text:
//   "PLACE: line 7: '2x' is not a valid floating point value."
//   "PLACE: line 7: warning: 12 fields; only the first 11 are read (a decimal comma?)"
//   "INPUT: this is a text IPL with other sections; --as-game reads it as the game does"
void PrintFailure(std::FILE* err, const std::string& place, const FailureMessage& failure);
ExtraFieldsNote WarnOfExtraFields(std::FILE* err, const std::string& place);
// The last line, after a text file `input` failed to convert without
// --as-game in a way that a text of the game's shape fails ("Error on
// compiling", "List index out of bounds (3)"), when --as-game reads it.
void HintIfGameText(std::FILE* err, const std::string& input, const FailureMessage& failure);

}  // namespace velmora::cli
