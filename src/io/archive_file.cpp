/*
 * Reads an archive's directory and entries through ReadAt, one range at a time. An entry's range
 * is checked against archive.size() before the read, and the length that came back is checked
 * after it, because the file can shrink in between. ReadArchiveSummary ties the rest together: it
 * takes the directory, then looks at the head of each problem-free entry for a binary IPL header.
 */
#include "io/archive_file.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <span>

#include "ipl/bytes.h"
#include "ipl/error.h"

namespace velmora {

std::vector<img::Entry> ReadArchiveDirectory(const InputFile& archive) {
    const std::string header = archive.ReadAt(0, img::kArchiveHeaderSize);
    // Bounded by the archive's size before anything is allocated for it.
    const std::uint64_t directory_size = img::DirectorySize(AsBytes(header), archive.size());
    const std::string directory = archive.ReadAt(0, static_cast<std::size_t>(directory_size));
    // The file may have shrunk since it was opened.
    if (directory.size() < directory_size) throw Error(img::kDirectoryPastEndMessage);
    return img::ReadDirectory(AsBytes(directory), archive.size());
}

std::string ReadEntry(const InputFile& archive, const img::Entry& entry) {
    if (entry.offset() + entry.size() > archive.size()) throw Error(img::kEntryPastEndMessage);
    std::string bytes = archive.ReadAt(entry.offset(), static_cast<std::size_t>(entry.size()));
    if (bytes.size() < entry.size()) throw Error(img::kEntryPastEndMessage);
    return bytes;
}

std::optional<TIplHeader> ReadEntryIplHeader(const InputFile& archive, const img::Entry& entry) {
    // Not being a binary IPL is an ordinary answer here, so a range that does not fit gives
    // nothing where ReadEntry throws.
    if (entry.size() < kHeaderSize || entry.offset() + entry.size() > archive.size()) return std::nullopt;
    const std::string start = archive.ReadAt(entry.offset(), kHeaderSize);
    if (start.size() < kHeaderSize || !HasBinaryMagic(AsBytes(start))) return std::nullopt;
    // The magic has been checked, so the header's fields are read from just past it.
    return ReadHeader(AsBytes(start).data() + kMagic.size());
}

std::vector<ArchiveEntry> ReadArchiveSummary(const InputFile& archive) {
    std::vector<img::Entry> entries = ReadArchiveDirectory(archive);
    std::vector<ArchiveEntry> summary(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) summary[i].entry = std::move(entries[i]);

    // In the order they lie, so a disk reads forward instead of seeking back and forth.
    std::vector<std::size_t> order(summary.size());
    // Only indices are sorted, so the summary itself stays in directory order. Entries at sectors
    // 40, 8 and 12 are visited as 1, 2, 0.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return summary[a].entry.offset_sectors < summary[b].entry.offset_sectors;
    });
    for (const std::size_t i : order)
        if (summary[i].entry.problem == img::EntryProblem::None)
            summary[i].ipl_header = ReadEntryIplHeader(archive, summary[i].entry);
    return summary;
}

}  // namespace velmora
