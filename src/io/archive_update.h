#pragma once

// Putting new files into an IMG archive, all or none. Where the archive's
// layout allows (img/in_place.h), the new entries are written where the
// archive lies, after a recovery record beside it ("ARCHIVE.velmora-commit")
// has kept the old bytes of every sector about to be overwritten; the next
// command that opens the archive finishes or undoes a change cut short.
// Otherwise the new archive is written whole beside the old one and renamed
// over it only when complete (ReplacingFile); unchanged entries are copied
// from the old archive without passing through memory. Either way a full
// disk, a write error or a kill at any moment leaves every entry the
// directory names reading as before or as written.
//
//   FinishInterruptedArchiveChange(path);     // "finished an interrupted change of 1 file"
//   InputFile archive(path);
//   const auto entries = ReadArchiveDirectory(archive);
//   UpdateArchive(archive, entries, {{"lae2_stream3.ipl", bytes}});   // -> ArchiveWrite::InPlace
//   ReplaceArchive(archive, entries, {});                             // rebuilt whole, as img rebuild

#include <optional>
#include <string>
#include <vector>

#include "img/directory.h"
#include "img/in_place.h"
#include "io/input_file.h"
#include "io/recorded_change.h"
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

enum class ArchiveWrite { InPlace, Rebuilt };

// The files put in where the archive lies when img::PlanInPlace allows,
// else as ReplaceArchive; says which. Throws as ReplaceArchive does, and
// Error "Cannot write \"PATH\": REASON" when the archive cannot be written
// in place (it keeps, or gets back, its old bytes). `steps`, for tests,
// hears of every moment of an in-place change (io/recorded_change.h).
ArchiveWrite UpdateArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                           const std::vector<NewArchiveFile>& files, const WorkProgress& progress = {},
                           const ChangeSteps& steps = {});

// Finishes or undoes a change of the archive at `path` that was cut short
// and says so ("finished an interrupted change of 1 file", "rolled back an
// interrupted change of 1 file"); nothing when there was none. A change of
// a game folder that names the archive ("velmora-commit" in a folder above
// it) is finished whole, its other files with it. Throws Error as
// FinishRecordedChange does.
std::optional<std::string> FinishInterruptedArchiveChange(const std::string& path);

// The record beside an archive.
std::string ArchiveChangeRecord(const std::string& path);

// The writes of an in-place plan, for a change of several files that
// records them with the others; `path` names the archive as the change does.
RecordedChange::Patched InPlacePatch(const std::string& path, const img::InPlacePlan& plan,
                                     const std::vector<NewArchiveFile>& files);

// The plan for putting `files` into the archive in place, nothing when the
// whole archive must be rewritten.
std::optional<img::InPlacePlan> PlanArchiveInPlace(const InputFile& archive, const std::vector<img::Entry>& entries,
                                                   const std::vector<NewArchiveFile>& files);

// The same new archive written whole at `output` instead, the old one left
// as it is (a change of several files renames it later).
void WriteRebuiltArchive(const InputFile& archive, const std::vector<img::Entry>& entries,
                         const std::vector<NewArchiveFile>& files, const std::string& output,
                         const WorkProgress& progress = {});

}  // namespace velmora
