#pragma once

// The directory and layout of an archive that we write: the old archive's
// entries in their order, some replaced by new files, new ones at the end;
// the data in directory order with no gaps, starting at the first sector
// after the directory. Says where every byte goes; copying them is io's job.
//
//   old {"a.ipl" 1 sector, "b.ipl" 3 sectors}, new {"B.IPL" 5000 bytes, "c.ipl" 0 bytes}
//     -> data_start 2048 (a 104-byte directory, rounded up to a sector)
//        "a.ipl"  sector 1, 1 sector, from old entry 0
//        "b.ipl"  sector 2, 3 sectors, from new file 0 (replaces "b.ipl" in its place,
//                 keeping the name as the directory had it)
//        "c.ipl"  sector 5, 0 sectors, from new file 1 (added at the end)

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "img/directory.h"

namespace velmora::img {

inline constexpr std::size_t kMaxNameLength = kNameFieldSize - 1;  // and its NUL
inline constexpr std::uint64_t kMaxEntrySectors = 65535;

inline constexpr const char* kNameTooLongMessage = "Name longer than 23 characters";
// The game compares names byte for byte with the ones in its data files; a
// name in UTF-8 ("Straße_stream0.ipl") would never match.
inline constexpr const char* kNotAsciiNameMessage = "Entry names must be plain ASCII";
inline constexpr const char* kEntryTooLargeMessage = "Entry larger than 65,535 sectors";
inline constexpr const char* kSameNameTwiceMessage = "Another input goes in under the same name";
inline constexpr const char* kArchiveTooLargeMessage =
    "The archive would grow beyond 4,294,967,295 sectors";

// A file that is to go into the archive under `name`.
struct NewEntry {
    std::string name;
    std::uint64_t size_bytes = 0;
};

// Why each new file cannot go in (nullptr where it can), in their order:
// kUnsafeNameMessage, kNotAsciiNameMessage (a byte outside printable ASCII),
// kNameTooLongMessage, kEntryTooLargeMessage, or kSameNameTwiceMessage for a
// later file of an earlier one's name (ignoring case).
std::vector<const char*> NewEntryProblems(const std::vector<NewEntry>& new_entries);

// Sectors that `bytes` fill, the last one padded.
std::uint64_t SectorsFor(std::uint64_t bytes) noexcept;

struct PlannedEntry {
    enum class Source { OldEntry, NewFile };

    std::string name;
    std::uint32_t offset_sectors = 0;
    std::uint32_t size_sectors = 0;
    Source source = Source::OldEntry;
    std::size_t index = 0;  // into the old entries or the new files

    friend bool operator==(const PlannedEntry&, const PlannedEntry&) = default;
};

struct ArchivePlan {
    std::vector<PlannedEntry> entries;  // in directory order, which is also data order
    // "VER2", the count and the entries (names zero-filled, second size 0),
    // padded with zeros to the first entry's sector.
    std::string directory;
    std::uint64_t size_bytes = 0;  // of the whole new archive
};

// Each new file replaces the first old entry of its name (ignoring case) in
// its place, under that entry's name as it was, or is added at the end. The new files must have no problem
// (see NewEntryProblems). Throws Error kArchiveTooLargeMessage.
ArchivePlan PlanArchive(const std::vector<Entry>& old_entries,
                        const std::vector<NewEntry>& new_entries);

}  // namespace velmora::img
