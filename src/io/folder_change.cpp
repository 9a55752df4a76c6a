/*
 * Translates a folder change into the recorded change that io/recorded_change.h carries out. Plain
 * files become replacements; each archive becomes an in-place patch when a plan for one exists,
 * else a rebuilt replacement. Applying and finishing use the same record path, so one finds what
 * the other left.
 */
#include "io/folder_change.h"

#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/recorded_change.h"
#include "io/utf8_path.h"

namespace velmora {

namespace {

std::string RecordOf(const std::string& folder) { return Utf8FromPath(PathFromUtf8(folder) / kFolderChangeRecord); }

RecordedChange Recorded(const std::string& folder, const FolderChange& change, const WorkProgress& progress) {
    RecordedChange recorded;
    // The writers hold references to the change's files and archives, so `change` must outlive the
    // returned value.
    for (const FolderChange::File& file : change.files)
        recorded.replaced.push_back({file.path, [&file](const std::string& to) { WriteWholeFile(to, file.bytes); }});
    for (const FolderChange::Archive& archive : change.archives) {
        const std::string path = Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(archive.path));
        // A change that `img put` left there is finished first.
        FinishInterruptedArchiveChange(path);
        const InputFile old(path);
        const auto entries = ReadArchiveDirectory(old);
        if (const auto plan = PlanArchiveInPlace(old, entries, archive.files)) {
            recorded.patched.push_back(InPlacePatch(archive.path, *plan, archive.files));
            continue;
        }
        recorded.replaced.push_back({archive.path, [&archive, path, &progress](const std::string& to) {
                                         // Opened again because the writer runs after the loop's
                                         // own `old` is gone; `path` is captured by value for the
                                         // same reason.
                                         const InputFile old(path);
                                         WriteRebuiltArchive(old, ReadArchiveDirectory(old), archive.files, to, progress);
                                     }});
    }
    return recorded;
}

}  // namespace

void ApplyFolderChange(const std::string& folder, const FolderChange& change, const WorkProgress& progress) {
    ApplyFolderChange(folder, change, progress, {});
}

void ApplyFolderChange(const std::string& folder, const FolderChange& change, const WorkProgress& progress,
                       const ChangeSteps& steps) {
    // Must come before Recorded, which plans from the archives as they are on disk now.
    FinishInterruptedChange(folder);
    ApplyRecordedChange(RecordOf(folder), folder, Recorded(folder, change, progress), steps);
}

std::optional<std::string> FinishInterruptedChange(const std::string& folder) {
    return FinishRecordedChange(RecordOf(folder), folder);
}

}  // namespace velmora
