#pragma once

// Reading and writing whole files for the program and the companion, with
// the messages the user sees. Plain C++: no window toolkit.

#include <string>
#include <string_view>

namespace velmora {

// The whole file. Throws Error:
//   "Cannot open file \"PATH\". REASON"   the file cannot be opened
//   "Stream read error"                   it cannot be read to its end
//   "Out of memory while expanding memory stream"
std::string ReadWholeFile(const std::string& path);

// Replaces the file only with a complete new one: the bytes go to a new file
// beside it, which is renamed over the old one once written whole. On any
// failure the old file keeps its bytes and the new one is removed. Throws Error:
//   "Cannot create file \"PATH\". REASON" the file cannot be created
//   "Cannot write \"PATH\": REASON"      the bytes cannot all be written
//                                         (REASON the system's: "No space left on device")
void WriteWholeFile(const std::string& path, std::string_view bytes);

// The operating system's description of an error code, with trailing
// blanks, control characters and full stops removed.
std::string SystemErrorText(int error_code);

}  // namespace velmora
