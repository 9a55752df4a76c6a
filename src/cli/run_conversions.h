#pragma once

#include <cstdio>

#include "options.h"

namespace velmora::cli {

// Converts every input; a failing input is reported on `err` as
// "INPUT: message" and the others still convert. Returns the exit status:
// 0 when all converted, 1 when any failed.
int RunConversions(const Options& options, std::FILE* out, std::FILE* err);

}  // namespace velmora::cli
