#pragma once

// The directory of an IMG archive of version 2: what it holds, where each
// entry lies, and which entries a reader must leave alone. Plain bytes in,
// entries out; the bytes themselves are read and copied by io.
//
// Layout (little-endian, a sector is 2048 bytes):
//   bytes 0..3   "VER2"
//   bytes 4..7   N, the number of entries
//   from byte 8  N entries of 32 bytes:
//                  uint32 offset in sectors, uint16 size in sectors,
//                  uint16 second size (wins where it is not 0),
//                  24 bytes of name, ended by the first NUL
//
//   DirectorySize("VER2" 02 00 00 00, archive of 4096 bytes)   -> 72
//   DirectorySize("VER1" ..., ...)                             -> Error "This isn't an IMG archive of version 2"
//   DirectorySize("VER2" FF FF FF FF, archive of 4096 bytes)   -> Error "The archive's directory runs past the end of the file"
//   entry {offset 1, size 2, second size 0, "a.ipl\0junk"}    -> Entry{"a.ipl", 1, 2}: bytes 2048..6143
//   entry {offset 1, size 2, second size 3, "a.ipl"}          -> Entry{"a.ipl", 1, 3}
//   entries "A.IPL", "a.ipl"                                   -> the second: EntryProblem::Duplicate
//   entry "../x.ipl"                                           -> EntryProblem::UnsafeName
//   FindEntry(entries, "LAE2_STREAM3.IPL")                     -> the first "lae2_stream3.ipl"
//   entry "Stra" DF "e.ipl" (Windows-1252)                     -> shown and written as "Straße.ipl"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/ascii_case.h"

namespace velmora::img {

inline constexpr std::uint64_t kSectorSize = 2048;
inline constexpr std::size_t kArchiveHeaderSize = 8;  // "VER2" and the entry count
inline constexpr std::size_t kDirectoryEntrySize = 32;
inline constexpr std::size_t kNameFieldSize = 24;
inline constexpr std::array<std::uint8_t, 4> kArchiveMagic = {'V', 'E', 'R', '2'};

// Failures of the whole archive (thrown as Error).
inline constexpr const char* kNotImgArchiveMessage = "This isn't an IMG archive of version 2";
inline constexpr const char* kDirectoryPastEndMessage =
    "The archive's directory runs past the end of the file";
inline constexpr const char* kEntryOverlapsDirectoryMessage =
    "An entry overlaps the archive's directory";

// Why a reader leaves an entry alone. The first that applies, in this order.
enum class EntryProblem {
    None,
    UnsafeName,  // not a plain file name: it could name a place outside a folder
    Duplicate,   // an earlier entry has the same name, ignoring case; the game uses that one
    PastEnd,     // its sectors run past the end of the archive
};

inline constexpr const char* kUnsafeNameMessage = "Name is not a plain file name";
inline constexpr const char* kDuplicateEntryMessage = "Skipped: an earlier entry has the same name";
inline constexpr const char* kEntryPastEndMessage = "Entry runs past the end of the archive";

// The message for a problem; nullptr for None.
const char* ProblemMessage(EntryProblem problem) noexcept;

struct Entry {
    std::string name;                  // the name field's bytes before its first NUL
    std::uint32_t offset_sectors = 0;  // where the data starts
    std::uint32_t size_sectors = 0;    // the second size where it is not 0, else the first
    EntryProblem problem = EntryProblem::None;

    std::uint64_t offset() const noexcept { return std::uint64_t{offset_sectors} * kSectorSize; }
    std::uint64_t size() const noexcept { return std::uint64_t{size_sectors} * kSectorSize; }

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The bytes from the archive's start that hold the directory: 8 + 32 × N.
// `header` is the archive's first bytes (8 or more; fewer is a cut archive).
// Throws Error kNotImgArchiveMessage or kDirectoryPastEndMessage, so the
// caller never reads or allocates more than the archive holds.
std::uint64_t DirectorySize(std::span<const std::uint8_t> header, std::uint64_t archive_size);

// Every entry in directory order, each with its problem. `directory` holds
// the archive's first DirectorySize() bytes or more. Throws Error as
// DirectorySize does, and kEntryOverlapsDirectoryMessage when an entry's
// data would lie inside the directory.
std::vector<Entry> ReadDirectory(std::span<const std::uint8_t> directory,
                                 std::uint64_t archive_size);

// The index of the first entry called `name`, ignoring ASCII case: by its
// bytes, or by its UTF-8 form (Utf8Name) for an entry whose name is not ASCII.
inline constexpr const char* kNoSuchEntryMessage = "No entry of that name in the archive";
std::optional<std::size_t> FindEntry(const std::vector<Entry>& entries, std::string_view name);


// A name that can only ever name a file inside a folder: not empty, not "."
// or "..", no "/", "\" or ":" (a drive on Windows), no control character.
//   "lae2_stream3.ipl" -> true      "..", "a/b", "c:x", "a\tb", "" -> false
bool IsPlainFileName(std::string_view name) noexcept;

// An entry's name as UTF-8, its bytes read as Windows-1252: the game's own
// tools ran on Windows, and their names go out as files and messages in
// UTF-8. ASCII stays as it is; the five bytes that Windows-1252 leaves
// undefined become U+0081, U+008D, U+008F, U+0090, U+009D, as Windows reads them.
//   "Stra" DF "e.ipl" -> "Stra" C3 9F "e.ipl" (Straße.ipl)      80 -> E2 82 AC (€)
std::string Utf8Name(std::string_view name);

// The name as a message or a listing shows it: as Utf8Name, with control
// characters (and the undefined bytes) as \xHH, so a name cannot move the
// cursor of the terminal that shows it.
//   "a" ESC "[2J" -> the 9 characters a\x1B[2J       "caf" E9 ".ipl" -> "café.ipl"
std::string PrintableName(std::string_view name);

// How messages and listings name an entry: "ARCHIVE/NAME", the name as
// PrintableName shows it, so that it cannot steer the terminal.
//   EntryPlace("models/gta3.img", "lae2_stream3.ipl") -> "models/gta3.img/lae2_stream3.ipl"
//   EntryPlace("gta3.img", "a" ESC "b.ipl")           -> "gta3.img/a\x1Bb.ipl"
std::string EntryPlace(std::string_view archive_place, std::string_view name);

}  // namespace velmora::img
