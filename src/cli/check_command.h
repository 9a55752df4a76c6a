#pragma once

// velmora-cli check FILE... [--lods]: broken LOD links between stream IPLs
// and their text IPLs. Each FILE is a text IPL, a binary IPL or an IMG
// archive, whose binary IPL entries are checked as "ARCHIVE/NAME". The
// subcommand is added by AddCheckCommand (commands.h).

#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"

namespace velmora::cli {

// Prints one line per finding on `streams.out` ("PLACE: record N: message",
// "PLACE: line N: message", "PLACE: message") and "INPUT: message" on
// `streams.err` for a file that cannot be read. Returns 0 when nothing was
// found, 1 otherwise; the LOD lines of `show_links` count as nothing found.
int RunCheck(const std::vector<std::string>& inputs, bool show_links, const Streams& streams);

}  // namespace velmora::cli
