#include "ArchivePut.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include "BackgroundWork.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/input_file.h"
#include "ipl/error.h"

namespace velmora {

namespace {

// Shared by the work and the window: written by one, read by the other.
struct PutState {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> stop{false};
};

// The dialog's range is in KiB, so a large archive stays within an int.
int InKiB(std::uint64_t bytes) { return static_cast<int>(bytes >> 10); }

}  // namespace

void PutIntoArchiveInBackground(QWidget* owner, const std::string& archive_path,
                                std::vector<NewArchiveFile> files,
                                std::function<void(std::exception_ptr)> done) {
    auto state = std::make_shared<PutState>();
    auto* dialog = new QProgressDialog(owner);
    dialog->setObjectName(QStringLiteral("Fortschritt1"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    // Shown only once the work has taken half a second.
    dialog->setMinimumDuration(500);
    dialog->setLabelText(QStringLiteral("Writing the new archive ..."));
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [state] { state->stop = true; });
    auto* ticks = new QTimer(dialog);
    QObject::connect(ticks, &QTimer::timeout, dialog, [dialog, state] {
        dialog->setMaximum(InKiB(state->total));
        dialog->setValue(InKiB(state->done));
    });
    ticks->start(100);

    const QPointer<QProgressDialog> shown = dialog;
    RunInBackground(
        owner,
        [archive_path, files = std::move(files), state] {
            // A change an earlier command left cut short goes first.
            FinishInterruptedArchiveChange(archive_path);
            InputFile archive(archive_path);
            const std::vector<img::Entry> entries = ReadArchiveDirectory(archive);
            // Every entry that stays is copied, so it must be there whole.
            for (const img::Entry& entry : entries) {
                bool replaced = false;
                for (const NewArchiveFile& file : files) replaced = replaced || img::FindEntry({entry}, file.name);
                if (!replaced && entry.offset() + entry.size() > archive.size())
                    throw Error(entry.name + ": " + img::kEntryPastEndMessage);
            }
            UpdateArchive(archive, entries, files, [state](std::uint64_t bytes_done, std::uint64_t total) {
                state->done = bytes_done;
                state->total = total;
                return !state->stop;
            });
        },
        [shown, done = std::move(done)](std::exception_ptr failure) {
            if (shown) shown->deleteLater();
            done(failure);
        });
}

}  // namespace velmora
