#pragma once

// Every command that opens a game folder first finishes a change of several
// of its files that an earlier command left cut short (a kill, a power cut),
// and says so before anything else:
//   "DIR: finished an interrupted change of 3 files"

#include <cstdio>
#include <string>

namespace velmora::cli {

// False, after "DIR: message" on `err`, when the change left there cannot
// be finished (the folder is then read as it is by no command).
bool FinishInterruptedChangeOrReport(const std::string& folder, std::FILE* err);

}  // namespace velmora::cli
