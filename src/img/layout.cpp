/*
 * Plans a new archive in memory: the order of its entries, the sector at which each starts and the
 * finished directory bytes. Callers run NewEntryProblems first, because PlanArchive relies on its
 * limits without checking them again. PlanArchive then merges old and new entries, hands out
 * sectors in that merged order, and only then writes the directory, which needs the final offsets.
 * SectorsFor does the rounding for data and directory alike.
 */
#include "img/layout.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora::img {

std::uint64_t SectorsFor(std::uint64_t bytes) noexcept {
    // Dividing first avoids the overflow that adding kSectorSize - 1 could cause near the 64-bit
    // limit. 5000 bytes give 2 + 1 = 3 sectors, 4096 give 2, and 0 give 0.
    return bytes / kSectorSize + (bytes % kSectorSize != 0 ? 1 : 0);
}

std::vector<const char*> NewEntryProblems(const std::vector<NewEntry>& new_entries) {
    std::vector<const char*> problems(new_entries.size(), nullptr);
    for (std::size_t i = 0; i < new_entries.size(); ++i) {
        const NewEntry& entry = new_entries[i];
        if (!IsPlainFileName(entry.name))
            problems[i] = kUnsafeNameMessage;
        else if (!std::all_of(entry.name.begin(), entry.name.end(), [](char c) { return c >= 0x20 && c < 0x7F; }))
            problems[i] = kNotAsciiNameMessage;
        else if (entry.name.size() > kMaxNameLength)
            problems[i] = kNameTooLongMessage;
        else if (SectorsFor(entry.size_bytes) > kMaxEntrySectors)
            problems[i] = kEntryTooLargeMessage;
        // Runs only while the entry has no problem, so the first one found is the one reported.
        // Earlier files count even when they have a problem themselves.
        for (std::size_t earlier = 0; earlier < i && problems[i] == nullptr; ++earlier)
            if (EqualIgnoringAsciiCase(new_entries[earlier].name, entry.name)) problems[i] = kSameNameTwiceMessage;
    }
    return problems;
}

ArchivePlan PlanArchive(const std::vector<Entry>& old_entries,
                        const std::vector<NewEntry>& new_entries) {
    ArchivePlan plan;
    plan.entries.reserve(old_entries.size() + new_entries.size());
    for (std::size_t i = 0; i < old_entries.size(); ++i)
        plan.entries.push_back({old_entries[i].name, 0, old_entries[i].size_sectors,
                                PlannedEntry::Source::OldEntry, i});
    for (std::size_t i = 0; i < new_entries.size(); ++i) {
        PlannedEntry entry{new_entries[i].name, 0, static_cast<std::uint32_t>(SectorsFor(new_entries[i].size_bytes)),
                           PlannedEntry::Source::NewFile, i};
        // Only the first of a name counts, as for the game.
        const std::optional<std::size_t> replaced = FindEntry(old_entries, entry.name);
        if (replaced) {
            // The directory's spelling stays: a modder's "LAE2_STREAM3.IPL"
            // does not rename the game's "lae2_stream3.ipl".
            entry.name = old_entries[*replaced].name;
            // Old entry i still sits at plan index i, since the old ones were pushed first and
            // replacing moves nothing.
            plan.entries[*replaced] = std::move(entry);
        }
        else
            plan.entries.push_back(std::move(entry));
    }

    const std::uint64_t directory_size = kArchiveHeaderSize + plan.entries.size() * kDirectoryEntrySize;
    std::uint64_t sector = SectorsFor(directory_size);
    for (PlannedEntry& entry : plan.entries) {
        // Checked in 64 bits before the narrowing below, so neither an offset nor the end of an
        // entry can wrap.
        if (sector + entry.size_sectors > std::numeric_limits<std::uint32_t>::max())
            throw Error(kArchiveTooLargeMessage);
        entry.offset_sectors = static_cast<std::uint32_t>(sector);
        sector += entry.size_sectors;
    }
    if (plan.entries.size() > std::numeric_limits<std::uint32_t>::max()) throw Error(kArchiveTooLargeMessage);
    plan.size_bytes = sector * kSectorSize;

    plan.directory.reserve(static_cast<std::size_t>(SectorsFor(directory_size) * kSectorSize));
    plan.directory.append(kArchiveMagic.begin(), kArchiveMagic.end());
    AppendLe32(plan.directory, static_cast<std::uint32_t>(plan.entries.size()));
    for (const PlannedEntry& entry : plan.entries) {
        AppendLe32(plan.directory, entry.offset_sectors);
        // New files fit into 16 bits because NewEntryProblems refuses more than 65,535 sectors.
        AppendLe16(plan.directory, static_cast<std::uint16_t>(entry.size_sectors));
        AppendLe16(plan.directory, 0);  // the second size: the game would prefer it
        // Old names may fill the whole field without a NUL; they stay as they were.
        plan.directory.append(entry.name, 0, kNameFieldSize);
        // The min keeps this subtraction from wrapping when a name is longer than the field.
        plan.directory.append(kNameFieldSize - std::min(entry.name.size(), kNameFieldSize), '\0');
    }
    // Padding makes the directory end exactly where the first entry's data begins: 104 bytes
    // become 2048.
    plan.directory.resize(static_cast<std::size_t>(SectorsFor(directory_size) * kSectorSize), '\0');
    return plan;
}

}  // namespace velmora::img
