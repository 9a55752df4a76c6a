/*
 * Closes the descriptor, and its HANDLE with it, unless it is negative.
 */
#include "io/file_descriptor.h"

#include <io.h>

namespace velmora {

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) _close(descriptor_);
}

}  // namespace velmora
