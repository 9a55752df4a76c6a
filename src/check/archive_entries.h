#pragma once

// What the check says of an IMG archive's entries; it names them as
// img::EntryPlace does, and reading their bytes is the companion's.

namespace velmora::check {

// For a binary IPL entry after an earlier entry of its name: a warning, as
// the game survives it (it reads the first).
inline constexpr const char* kIgnoredDuplicateMessage =
    "warning: an earlier entry has the same name: the game uses that one and ignores this";

}  // namespace velmora::check
