#pragma once

// What img to-binary shares with to-binary (conversion_commands.cpp): a text
// IPL converted is reported alike wherever its bytes go.
//   "PLACE: line 7: warning: 12 fields; only the first 11 are read (a decimal comma?)"
//   "PLACE: warning: no inst or cars section; the binary IPL holds nothing"
//   "INPUT: this is a text IPL with other sections; --as-game reads it as the game does"
//   "INPUT: this is a binary IPL already"

#include <cstdio>
#include <functional>
#include <string>

#include "convert/line_notes.h"
#include "io/failure_message.h"

namespace velmora::cli {

// Warns on `err` of each line with more fields than are read.
ExtraFieldsNote WarnOfExtraFields(std::FILE* err, const std::string& place);

// Warns on `err` that a text read with --as-game holds no records:
// "PLACE: warning: no inst or cars section; the binary IPL holds nothing".
std::function<void()> WarnOfNoRecords(std::FILE* err, const std::string& place);

// The last line after a text file `input` failed to convert with "Error on
// compiling": "INPUT: this is a binary IPL already" when it is one. And
// without --as-game, after a failure that a text of the game's shape gives
// ("Error on compiling", "List index out of bounds (3)") and that --as-game
// converts into records, the hint to use it.
void HintAtTheText(std::FILE* err, const std::string& input, const FailureMessage& failure, bool as_game);

}  // namespace velmora::cli
