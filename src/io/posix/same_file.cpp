/*
 * Compares files by device and inode, so two links to one file match; a path that cannot be
 * examined matches nothing.
 */
#include "io/same_file.h"

#include <sys/stat.h>

namespace velmora {

bool IsSameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Byte for byte: names that differ only in case are different here.
bool IsSameFileName(std::string_view a, std::string_view b) { return a == b; }

}  // namespace velmora
