/*
 * Turns an errno value into the system's text for it.
 */
#include <cstring>
#include <string>

#include "io/file_errors.h"

namespace velmora::io_detail {

std::string SystemMessage(int error_code) { return std::strerror(error_code); }

}  // namespace velmora::io_detail
