#pragma once

// The io room's own failures, with the texts the user sees.

#include <string>

namespace velmora::io_detail {

// "Cannot open file \"PATH\". REASON" / "Cannot create file \"PATH\". REASON"
[[noreturn]] void ThrowCannot(const char* verb, const std::string& path, int error_code);
[[noreturn]] void ThrowReadError();
[[noreturn]] void ThrowWriteError();
[[noreturn]] void ThrowOutOfMemory();

}  // namespace velmora::io_detail
