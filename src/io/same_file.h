#pragma once

// Whether an output would land on an input: compared by what the system
// says the file is, not by its name, so a name in another case, a link or
// a path through ".." is seen too. POSIX: same device and inode; Windows:
// same volume and file ID.
//
//   IsSameFile("maps/a.ipl", "maps/../maps/a.ipl")   -> true
//   IsSameFile("x1\\s_stream0.ipl", "x1\\S_STREAM0.IPL") -> true on Windows
//   IsSameFile("a.ipl", "missing.ipl")              -> false

#include <string>
#include <string_view>

namespace velmora {

// The text a front end refuses such an output with.
inline constexpr const char* kOutputIsInputMessage = "The output would replace the input itself";

// True when both names exist and are one file; false when either does not
// exist or cannot be looked at (nothing then stands to be replaced).
// Names in UTF-8.
bool IsSameFile(const std::string& a, const std::string& b);

// Whether two file names (no folders) name one file in one folder: equal
// bytes on POSIX, equal ignoring case on Windows, as its file systems
// compare them.
bool IsSameFileName(std::string_view a, std::string_view b);

}  // namespace velmora
