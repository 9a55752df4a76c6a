/*
 * Builds a progress box and a background task that does the whole archive change in order: settle
 * an unfinished change, read the directory, check the entries that stay, then update. A throw at
 * any step skips the rest and reaches `done`. The closure holds its own path and files, as the
 * caller returns before the work ends.
 */
#include "ArchivePut.h"

#include <utility>

#include <QWidget>

#include "BackgroundWork.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/input_file.h"
#include "ipl/error.h"

namespace velmora {

void PutIntoArchiveInBackground(QWidget* owner, const std::string& archive_path,
                                std::vector<NewArchiveFile> files, MenuLanguage language,
                                std::function<void(std::exception_ptr)> done) {
    ProgressBox box = CaptionedProgressBox(QStringLiteral("Fortschritt1"), language, ProgressUnit::Bytes);
    RunInBackground(
        owner, std::move(box),
        [archive_path, files = std::move(files)](const WorkProgress& progress) {
            // A change an earlier command left cut short goes first.
            FinishInterruptedArchiveChange(archive_path);
            InputFile archive(archive_path);
            const std::vector<img::Entry> entries = ReadArchiveDirectory(archive);
            // Every entry that stays is copied, so it must be there whole.
            for (const img::Entry& entry : entries) {
                bool replaced = false;
                for (const NewArchiveFile& file : files) replaced = replaced || img::FindEntry({entry}, file.name);
                // Entries being replaced are exempt. An entry at offset 4096 with 2048 bytes needs
                // an archive of at least 6144.
                if (!replaced && entry.offset() + entry.size() > archive.size())
                    throw Error(entry.name + ": " + img::kEntryPastEndMessage);
            }
            UpdateArchive(archive, entries, files, progress);
        },
        std::move(done));
}

}  // namespace velmora
