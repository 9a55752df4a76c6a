#pragma once

// How the check names the entries of an IMG archive; reading their bytes
// is the companion's.
//
//   EntryPlace("models/gta3.img", entry "lae2_stream3.ipl") -> "models/gta3.img/lae2_stream3.ipl"
//   EntryPlace("gta3.img", entry "a" ESC "b.ipl")           -> "gta3.img/a\x1Bb.ipl"

#include <string>
#include <string_view>

#include "img/directory.h"

namespace velmora::check {

// For a binary IPL entry after an earlier entry of its name.
inline constexpr const char* kIgnoredDuplicateMessage =
    "An earlier entry has the same name: the game uses that one and ignores this";

// img::EntryPlace for a directory's entry.
inline std::string EntryPlace(std::string_view archive_place, const img::Entry& entry) {
    return img::EntryPlace(archive_place, entry.name);
}

}  // namespace velmora::check
