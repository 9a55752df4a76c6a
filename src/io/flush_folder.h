#pragma once

// Flushes a folder's entries to disk, so that a file made, renamed or
// removed there outlives a power cut (fsync of the folder on POSIX; on
// Windows the file system keeps its own journal of names, and nothing is
// needed). A folder whose file system cannot be flushed counts as flushed.
//
//   std::filesystem::rename(new_name, old_name);
//   FlushFolder("data/maps/LA");      // the rename is on disk now

#include <string>

namespace velmora {

// Throws Error "Cannot write \"FOLDER\": REASON".
void FlushFolder(const std::string& folder);

}  // namespace velmora
