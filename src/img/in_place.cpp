/*
 * Plans how new files can be written into an existing archive without moving the others, and sums
 * up an archive's use of space. PlanInPlace first requires KeepsLayoutRule, then places
 * replacements, then appends new names after the last used sector. It returns nothing as soon as
 * one file has no place, so a plan covers all new files or does not exist. Nothing is written
 * here.
 */
#include "img/in_place.h"

#include <algorithm>
#include <limits>

#include "ipl/bytes.h"

namespace velmora::img {

namespace {

// Both the size of a directory of that many entries and the byte where the slot of that index
// starts: for 2 it is 8 + 2 × 32 = 72.
std::uint64_t DirectoryBytes(std::size_t entries) { return kArchiveHeaderSize + entries * kDirectoryEntrySize; }

// A whole directory entry, as PlanArchive writes one.
std::string Slot(std::uint32_t offset_sectors, std::uint32_t size_sectors, const std::string& name) {
    std::string slot;
    AppendLe32(slot, offset_sectors);
    AppendLe16(slot, static_cast<std::uint16_t>(size_sectors));
    // With the second size 0, ReadDirectory takes the first one.
    AppendLe16(slot, 0);
    slot.append(name, 0, kNameFieldSize);
    // Fills the rest of the name field with NULs, which end a shorter name.
    slot.resize(kDirectoryEntrySize, '\0');
    return slot;
}

}  // namespace

bool KeepsLayoutRule(const std::vector<Entry>& entries, std::uint64_t archive_size) {
    if (entries.empty()) return true;
    if (entries.front().offset() < DirectoryBytes(entries.size())) return false;
    // The sum is made in 64 bits, so it cannot wrap round to a small sector number and match by
    // chance.
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (entries[i].offset_sectors != std::uint64_t{entries[i - 1].offset_sectors} + entries[i - 1].size_sectors)
            return false;
    // Checking the last entry is enough, because the loop has shown that none before it ends
    // later.
    return entries.back().offset() + entries.back().size() <= archive_size;
}

std::optional<InPlacePlan> PlanInPlace(const std::vector<Entry>& entries, std::uint64_t archive_size,
                                       const std::vector<NewEntry>& new_entries) {
    // An empty archive keeps the rule but has no last entry to append after, and the index of the
    // last would wrap.
    if (entries.empty() || !KeepsLayoutRule(entries, archive_size)) return std::nullopt;
    InPlacePlan plan;
    const std::size_t last = entries.size() - 1;
    std::uint64_t end_sector = std::uint64_t{entries[last].offset_sectors} + entries[last].size_sectors;
    // New names wait until every replacement is placed, since the last entry may still grow and
    // move end_sector. If it starts at sector 2 and grows from 3 sectors to 4, the first added
    // file belongs at sector 6, not 5.
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < new_entries.size(); ++i) {
        const std::uint64_t sectors = SectorsFor(new_entries[i].size_bytes);
        const std::optional<std::size_t> found = FindEntry(entries, new_entries[i].name);
        if (!found) {
            added.push_back(i);
            continue;
        }
        const Entry& entry = entries[*found];
        if (sectors <= entry.size_sectors) {
            plan.files.push_back({i, entry.offset(), entry.size()});  // (a)
            continue;
        }
        if (*found != last) return std::nullopt;  // it would grow into the next one
        // The last entry grows where it stands: its size fields change.
        plan.files.push_back({i, entry.offset(), sectors * kSectorSize});
        std::string sizes;
        AppendLe16(sizes, static_cast<std::uint16_t>(sectors));
        // The second size is cleared because a value left there would win over the new first size.
        AppendLe16(sizes, 0);
        plan.directory.push_back({DirectoryBytes(last) + 4, sizes});
        end_sector = entry.offset_sectors + sectors;
        plan.adds = true;
    }

    if (!added.empty()) {
        const std::size_t count = entries.size() + added.size();
        // All added slots must fit before the first entry's data. Data at byte 2048 allows 63
        // entries, as 64 would need 8 + 64 × 32 = 2056 bytes.
        if (DirectoryBytes(count) > entries.front().offset()) return std::nullopt;  // no room
        std::string count_bytes;
        AppendLe32(count_bytes, static_cast<std::uint32_t>(count));
        plan.directory.push_back({4, count_bytes});
        std::string slots;
        for (const std::size_t i : added) {
            const std::uint64_t sectors = SectorsFor(new_entries[i].size_bytes);
            // The directory stores sector offsets in 32 bits.
            if (end_sector + sectors > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
            plan.files.push_back({i, end_sector * kSectorSize, sectors * kSectorSize});
            slots += Slot(static_cast<std::uint32_t>(end_sector), static_cast<std::uint32_t>(sectors),
                          new_entries[i].name);
            end_sector += sectors;
        }
        plan.directory.push_back({DirectoryBytes(entries.size()), slots});
        plan.adds = true;
    }

    std::sort(plan.files.begin(), plan.files.end(),
              [](const InPlacePlan::FileWrite& a, const InPlacePlan::FileWrite& b) { return a.offset < b.offset; });
    // Pairs sort by offset first, so the count at byte 4 comes before a grown entry's sizes, and
    // those before the new slots.
    std::sort(plan.directory.begin(), plan.directory.end());
    // Replacements within their old sectors leave the size alone; otherwise the archive ends with
    // its last used sector.
    plan.size_bytes = plan.adds ? end_sector * kSectorSize : archive_size;
    return plan;
}

ArchiveSummary SummariseArchive(const std::vector<Entry>& entries, std::uint64_t archive_size) {
    ArchiveSummary summary;
    summary.size_bytes = archive_size;
    summary.entries = entries.size();
    const std::uint64_t directory = DirectoryBytes(entries.size());
    // Starts at the archive's end, so an archive without data counts everything after the
    // directory as room.
    std::uint64_t data_start = archive_size;
    for (const Entry& entry : entries)
        if (entry.size_sectors > 0) data_start = std::min(data_start, entry.offset());
    // The test keeps the unsigned subtraction from wrapping. Part of a slot is dropped: 2 entries
    // and data at 2048 give 1976 / 32, so 61.
    if (data_start > directory) summary.directory_room = static_cast<std::size_t>((data_start - directory) / kDirectoryEntrySize);

    // Bytes that the directory or an entry covers, counted once.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> used{{0, std::min(directory, archive_size)}};
    for (const Entry& entry : entries)
        if (entry.offset() < archive_size)
            used.push_back({entry.offset(), std::min(entry.offset() + entry.size(), archive_size)});
    std::sort(used.begin(), used.end());
    std::uint64_t covered = 0;
    std::uint64_t reached = 0;
    // Sorted by start, each range adds only what lies beyond the furthest end so far. Ranges 0 to
    // 72, 2048 to 6144 and 4096 to 8192 add 72, 4096 and 2048 bytes.
    for (const auto& [from, to] : used) {
        const std::uint64_t start = std::max(from, reached);
        if (to > start) covered += to - start;
        reached = std::max(reached, to);
    }
    // Cannot go below zero, since every range was cut to the archive's size and overlaps counted
    // once.
    summary.unused_bytes = archive_size - covered;
    return summary;
}

}  // namespace velmora::img
