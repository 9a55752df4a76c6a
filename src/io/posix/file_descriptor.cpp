/*
 * Closes the descriptor it owns; a negative one means nothing was opened.
 */
#include "io/file_descriptor.h"

#include <unistd.h>

namespace velmora {

FileDescriptor::~FileDescriptor() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace velmora
