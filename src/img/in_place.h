#pragma once

// Where new files go when an archive is written where it lies, keeping the
// rule that lets the game stream neighbouring entries in one read: the data
// stands in directory order with no holes. Says which bytes go where; the
// writing (and the recovery record that makes it all or none) is io's job.
//
//   (a) a new file that fits the sectors of the entry it replaces goes there,
//       zero-padded to all of them; the directory does not change
//   (b) a new file of a new name, or one replacing the last entry, goes after
//       the last used sector; its directory entry goes at the directory's
//       end, where the directory has room before the first entry's data
//   (c) anything else (a middle entry that grows, a full directory, an
//       archive not laid out by the rule): nothing, and the whole archive
//       is rewritten (img::PlanArchive)
//
//   entries {"a.ipl" sector 1, 1 sector; "b.ipl" sector 2, 3 sectors}, room for 64 entries
//     new {"A.IPL" 2000 bytes}  -> 1 sector at 2048, padded; directory unchanged
//     new {"c.ipl" 10 bytes}    -> 1 sector at 10240; the count becomes 3, slot 2 at byte 72
//     new {"a.ipl" 3000 bytes}  -> nothing: "a.ipl" would grow into "b.ipl"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "img/directory.h"
#include "img/layout.h"

namespace velmora::img {

struct InPlacePlan {
    // A new file's bytes at `offset`, followed by zeros up to `size_bytes`.
    struct FileWrite {
        std::size_t index = 0;  // into the new files
        std::uint64_t offset = 0;
        std::uint64_t size_bytes = 0;
    };
    std::vector<FileWrite> files;  // in file order
    // Bytes of the directory to overwrite (the count, the slots of new or
    // grown entries), in file order, before any file.
    std::vector<std::pair<std::uint64_t, std::string>> directory;
    std::uint64_t size_bytes = 0;  // of the archive after
    bool adds = false;             // case (b) somewhere
};

// The plan when every new file can be written in place; nothing otherwise.
// The new files must have no problem (NewEntryProblems); `archive_size` is
// the archive's size now.
std::optional<InPlacePlan> PlanInPlace(const std::vector<Entry>& entries, std::uint64_t archive_size,
                                       const std::vector<NewEntry>& new_entries);

// Whether the entries keep the rule: the first after the directory, each
// right after the one before, the last within the archive. An empty archive
// keeps it.
bool KeepsLayoutRule(const std::vector<Entry>& entries, std::uint64_t archive_size);

// What img list --summary says of an archive.
struct ArchiveSummary {
    std::uint64_t size_bytes = 0;
    std::size_t entries = 0;
    std::size_t directory_room = 0;      // entries that fit before the first entry's data
    std::uint64_t unused_bytes = 0;      // in no entry and not the directory
};
ArchiveSummary SummariseArchive(const std::vector<Entry>& entries, std::uint64_t archive_size);

}  // namespace velmora::img
