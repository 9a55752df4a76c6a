#include "ipl/large_buffer.h"

namespace velmora {

// Windows gives large pages only to programs holding a privilege that
// users do not have by default: the hint has nothing to ask for there.
void AdviseHugePages(const void*, std::size_t) noexcept {}

}  // namespace velmora
