#pragma once

// The whole companion over its arguments: builds the command line from the
// command groups, runs the chosen command and returns the exit status
// (0 all done, 1 anything failed, 2 a usage error; --help and --version 0).

#include <string>
#include <vector>

#include "commands.h"

namespace velmora::cli {

// `args` are the arguments after the program's name.
int RunCompanion(const std::vector<std::string>& args, const Streams& streams);

}  // namespace velmora::cli
