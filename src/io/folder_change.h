#pragma once

// A change of several files of a game folder, written all or none. A small
// record of what is about to change ("velmora-commit" in the game folder)
// names the files first, so that a cut while they are written removes them;
// every new file is written complete (as "NAME.velmora-new" beside the old
// one), an archive's entries through the archive update; then the record
// says all is written, with the old bytes of an archive written in place
// (io/archive_update.h), written and flushed; then the archives are written
// and flushed, the files renamed over the old ones (each folder flushed
// after); then the record goes. One record for everything: a change cut
// short at any moment (a kill, a power cut) is finished, or undone, by the
// next command that opens the folder or one of its changed archives:
// afterwards the folder is either all old or all new, byte for byte.
//
//   FolderChange change;
//   change.files.push_back({"data/maps/LA/LAn.ipl", new_text});
//   change.archives.push_back({"models/gta3.img", {{"lan_stream2.ipl", new_stream}}});
//   ApplyFolderChange("/games/sa", change);   // both changed, or neither
//
//   FinishInterruptedChange("/games/sa")
//     -> "finished an interrupted change of 3 files" when a record was found
//        (the front ends say it as "DIR: finished ..."), "rolled back an
//        interrupted change of 3 files" when it was cut before all its new
//        files were written, nothing otherwise

#include <optional>
#include <string>
#include <vector>

#include "io/archive_update.h"
#include "io/recorded_change.h"
#include "io/work_progress.h"

namespace velmora {

struct FolderChange {
    // A file replaced whole by these bytes. `path` is relative to the game
    // folder, with "/" between components, as found on disk.
    struct File {
        std::string path;
        std::string bytes;
    };
    // Entries of one IMG archive replaced or added, as img put does.
    struct Archive {
        std::string path;  // relative to the game folder, as File::path
        std::vector<NewArchiveFile> files;
    };
    std::vector<File> files;
    std::vector<Archive> archives;
};

// Writes the change into `folder` (UTF-8 path), all or none, after finishing
// any change an earlier command left unfinished there. Throws Error with the
// message of the file that could not be written, or Cancelled when
// `progress` asked to stop; the folder then keeps every old byte.
void ApplyFolderChange(const std::string& folder, const FolderChange& change,
                       const WorkProgress& progress = {});

// The same, telling `steps` of every moment of the change in order, where a
// test stops it as a crash would (see io/recorded_change.h).
void ApplyFolderChange(const std::string& folder, const FolderChange& change, const WorkProgress& progress,
                       const ChangeSteps& steps);

// The record's name in the game folder.
inline constexpr const char* kFolderChangeRecord = "velmora-commit";

// Finishes (or rolls back) a change that was cut short in `folder` and says
// so; nothing when there was none. Throws Error "Cannot finish the
// interrupted change in \"RECORD\": REASON" when the record cannot be acted
// on (it then stays, for the next try).
std::optional<std::string> FinishInterruptedChange(const std::string& folder);

}  // namespace velmora
