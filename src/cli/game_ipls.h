#pragma once

// export --game DIR: the game folder read and loaded once, for the model
// names and for its IPL files (text IPLs and the archives' stream IPLs, in
// load order, taken from the loaded model), which are either exported whole
// or looked up for LODs. The one place the export touches the game-folder
// reader.

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "interop/ipl_instances.h"

namespace velmora::cli {

struct GameIpls {
    std::vector<std::string> names;        // by ID
    std::vector<interop::IplFile> files;   // places from the folder ("data/maps/LA/LAe2.ipl")
};

// Nothing, after saying why on `err` ("DIR: message", one line per file),
// when the folder is none, its names cannot be read, or (with `whole`, the
// folder being the input) any of its IPL files cannot be read.
std::optional<GameIpls> ReadGameIplsOrReport(const std::string& folder, bool whole, std::FILE* err);

}  // namespace velmora::cli
