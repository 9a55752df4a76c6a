#pragma once

// Reading IMG archives from files: the directory only, an entry's bytes, or
// the first bytes of each entry, never the whole archive. Failures are Error
// with the texts of img/directory.h and of InputFile.
//
//   InputFile archive("gta3.img");
//   const std::vector<img::Entry> entries = ReadArchiveDirectory(archive);
//   const std::string bytes = ReadEntry(archive, entries[3]);   // its whole sectors
//   for (const ArchiveEntry& e : ReadArchiveSummary(archive))
//       if (e.ipl_header) ... e.entry.name, e.ipl_header->noii, e.ipl_header->nopc

#include <optional>
#include <string>
#include <vector>

#include "img/directory.h"
#include "io/input_file.h"
#include "ipl/binary_format.h"

namespace velmora {

// The archive's entries in directory order, each with its problem. Reads
// the header and then exactly the directory, which the archive's size
// bounds. Throws Error kNotImgArchiveMessage, kDirectoryPastEndMessage,
// kEntryOverlapsDirectoryMessage, "Stream read error".
std::vector<img::Entry> ReadArchiveDirectory(const InputFile& archive);

// The entry's whole sectors. Throws Error kEntryPastEndMessage when the
// archive ends first (as the directory said or as the file is now),
// "Stream read error", or the out-of-memory message.
std::string ReadEntry(const InputFile& archive, const img::Entry& entry);

// The header of a binary IPL file when the entry's bytes begin with "bnry"
// and hold the whole 76-byte header; nothing otherwise (also for an entry
// past the archive's end).
std::optional<TIplHeader> ReadEntryIplHeader(const InputFile& archive, const img::Entry& entry);

struct ArchiveEntry {
    img::Entry entry;
    std::optional<TIplHeader> ipl_header;  // for a binary IPL: its noii and nopc ...
};

// The directory and, for every entry without a problem, its binary IPL
// header: reads the directory and the first 76 bytes of each entry, in the
// order the entries lie in the file.
std::vector<ArchiveEntry> ReadArchiveSummary(const InputFile& archive);

}  // namespace velmora
