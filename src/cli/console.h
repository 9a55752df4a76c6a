#pragma once

// What the companion needs from the system it runs on before it parses its
// command line: the arguments as UTF-8 and standard streams that pass bytes
// through unchanged.

#include <string>
#include <vector>

#include "commands.h"

namespace velmora::cli {

// The arguments after the program's name, as UTF-8 (on Windows read from
// the wide command line, whatever the console's code page).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Standard output in binary mode, so CR LF and binary bytes go out as they
// are, and messages written so the console shows names right.
void PrepareStandardStreams();

// Standard output and error, each marked when it is a terminal.
Streams StandardStreams();

}  // namespace velmora::cli
