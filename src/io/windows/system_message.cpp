/*
 * Carries an int error code back to unsigned and fetches its text through WindowsErrorText.
 */
#include <string>

#include "io/file_errors.h"
#include "io/windows/wide_text.h"

namespace velmora::io_detail {

std::string SystemMessage(int error_code) { return WindowsErrorText(static_cast<unsigned long>(error_code)); }

}  // namespace velmora::io_detail
