#pragma once

// How the check names and judges the entries of an IMG archive. Reading
// their bytes is the companion's; this says what to call them and what a
// later entry of an earlier one's name means.
//
//   EntryPlace("models/gta3.img", entry "lae2_stream3.ipl") -> "models/gta3.img/lae2_stream3.ipl"
//   EntryPlace("gta3.img", entry "a" ESC "b.ipl")           -> "gta3.img/a\x1Bb.ipl"

#include <string>
#include <string_view>

#include "check/finding.h"
#include "img/directory.h"

namespace velmora::check {

inline constexpr const char* kIgnoredDuplicateMessage =
    "An earlier entry has the same name: the game uses that one and ignores this";

std::string EntryPlace(std::string_view archive_place, const img::Entry& entry);

// The finding for a binary IPL entry that an earlier entry's name hides.
Finding IgnoredDuplicate(std::string_view archive_place, const img::Entry& entry);

}  // namespace velmora::check
