#include "file_bytes.h"

#include "io/file_io.h"

namespace velmora {

FileBytes::FileBytes(const std::string& path) : bytes_(ReadWholeFile(path)) {}

}  // namespace velmora
