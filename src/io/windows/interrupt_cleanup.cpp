// Windows has no such signals: nothing to install, nothing to keep.

#include "io/interrupt_cleanup.h"

namespace velmora {

void RemoveTemporaryFilesOnInterrupt() noexcept {}

namespace io_detail {

void TemporaryName::Keep(const std::string&) noexcept {}
void TemporaryName::Forget() noexcept {}

}  // namespace io_detail

}  // namespace velmora
