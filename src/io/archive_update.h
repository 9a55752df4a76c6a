#pragma once

// Replacing an IMG archive with a new one that holds some new files. The
// new archive is written beside the old one and renamed over it only when
// complete (ReplacingFile): a full disk, a write error or a kill at any
// moment leaves the old archive as it was. Unchanged entries are copied
// from the old archive without passing through memory.
//
//   InputFile archive(path);
//   const auto entries = ReadArchiveDirectory(archive);
//   ReplaceArchive(archive, entries, {{"lae2_stream3.ipl", bytes}});

#include <string>
#include <vector>

#include "img/directory.h"
#include "io/input_file.h"
#include "io/work_progress.h"

namespace velmora {

struct NewArchiveFile {
    std::string name;   // the entry it replaces or adds (img::NewEntryProblems has passed it)
    std::string bytes;  // padded with zeros to whole sectors in the archive
};

// `entries` is what ReadArchiveDirectory read from `archive`; every entry
// that stays must lie within it. The layout is img::PlanArchive's; the
// permissions of the old archive are kept. Throws Error "Cannot create file
// \"PATH\". REASON", "Stream read error", "Stream write error", or
// img::kArchiveTooLargeMessage; the old archive then keeps every byte.
// `progress`, when given, hears of every few MiB written; when it asks to
// stop, Cancelled is thrown, the new archive is removed and the
// old one keeps every byte.
void ReplaceArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                    const std::vector<NewArchiveFile>& files, const WorkProgress& progress = {});

// The same new archive written whole at `output` instead, the old one left
// as it is (a change of several files renames it later).
void WriteRebuiltArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                         const std::vector<NewArchiveFile>& files, const std::string& output,
                         const WorkProgress& progress = {});

}  // namespace velmora
