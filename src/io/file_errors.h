#pragma once

// The io room's own failures, with the texts the user sees.

#include <string>

namespace velmora::io_detail {

// "Cannot open file \"PATH\". REASON" / "Cannot create file \"PATH\". REASON"
[[noreturn]] void ThrowCannot(const char* verb, const std::string& path, int error_code);
[[noreturn]] void ThrowReadError();
[[noreturn]] void ThrowWriteError();
// "Cannot write \"PATH\": REASON" with the system's reason for a failed
// write, flush or close of an output (a full disk, a file-size limit); the
// plain "Stream write error" where the system gave none (code 0).
[[noreturn]] void ThrowCannotWrite(const std::string& path, int error_code);

// The system's own text for an error code, as it gives it: strerror on
// POSIX; on Windows the code is GetLastError's, its text in the user's
// language. The platform's own (posix/, windows/).
std::string SystemMessage(int error_code);

}  // namespace velmora::io_detail
