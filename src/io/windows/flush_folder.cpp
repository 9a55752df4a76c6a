#include "io/flush_folder.h"

namespace velmora {

// NTFS journals its names; a folder cannot be opened for flushing without
// backup privileges, and need not be.
void FlushFolder(const std::string&) {}

}  // namespace velmora
