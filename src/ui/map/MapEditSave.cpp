/*
 * Runs the writing of a session's edits on a background thread while the window shows progress,
 * and asks what to do with unsaved edits. The worker and the window share one Save record: the
 * worker stores its byte counts there, a timer on the window's thread reads them, and Cancel sets
 * a flag that the worker picks up at its next progress call. The session itself is touched only on
 * the window's thread, before the work starts and after it ends.
 */
#include "MapEditSave.h"

#include <atomic>

#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include "BackgroundWork.h"

namespace velmora {

QString SavedFilesText(std::size_t files, MenuLanguage language) {
    return CountedCaption(QStringLiteral("MapSaved"), language, static_cast<long long>(files));
}

void SaveInBackground(QWidget* owner, std::shared_ptr<map::MapEditSession> session, MenuLanguage language,
                      std::function<void(std::exception_ptr failure, const QString& status)> done) {
    // Held by shared_ptr, because the worker, the timer and the finishing callback each need it
    // and may end in a different order.
    struct Save {
        std::atomic<std::uint64_t> done{0}, total{0};
        std::atomic<bool> stop{false};
        FolderChange change;
        std::string folder;
        std::size_t files = 0;
    };
    auto save = std::make_shared<Save>();
    // What to write is taken here; the box keeps the map from being edited
    // while it is written.
    save->change = session->Change();
    save->folder = session->folder();
    save->files = save->change.files.size();
    // Counts an archive by its entries: two loose files and one archive with three changed entries
    // give 5.
    for (const FolderChange::Archive& archive : save->change.archives) save->files += archive.files.size();

    auto* dialog = new QProgressDialog(owner);
    dialog->setObjectName(QStringLiteral("SpielordnerSpeichern1"));
    dialog->setWindowModality(Qt::WindowModal);
    // Otherwise reaching the maximum would reset and hide the box while the work may still be
    // finishing.
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(500);
    dialog->setLabelText(MenuCaptionOf(dialog->objectName(), language));
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [save] { save->stop = true; });
    auto* ticks = new QTimer(dialog);
    QObject::connect(ticks, &QTimer::timeout, dialog, [dialog, save] {
        // In KiB, so that an archive of several GiB fits the box's int.
        dialog->setMaximum(static_cast<int>(save->total / 1024));
        dialog->setValue(static_cast<int>(save->done / 1024));
    });
    ticks->start(100);
    // The box is a child of owner and may be destroyed before the work ends; the QPointer then
    // reads null.
    const QPointer<QProgressDialog> shown = dialog;
    RunInBackground(
        owner,
        [save] {
            // With nothing to write the work still succeeds, so the session is marked saved and
            // the text reports 0 files.
            if (save->files == 0) return;
            ApplyFolderChange(save->folder, save->change, [save](std::uint64_t done, std::uint64_t total) {
                save->done = done;
                save->total = total;
                return !save->stop;
            });
        },
        [session, save, shown, language, done](std::exception_ptr failure) {
            if (shown) shown->deleteLater();
            // Marks the step that is current now, which is why no edit may happen between Change()
            // and this call.
            if (!failure) session->MarkSaved();
            done(failure, failure ? QString() : SavedFilesText(save->files, language));
        });
}

CloseAnswer AskToSaveChanges(MenuLanguage language, const MessageBoxRunner& run) {
    QMessageBox box(QMessageBox::Question, ProgramTitle(), MenuCaptionOf(QStringLiteral("KarteSchliessenFrage1"), language));
    box.setObjectName(QStringLiteral("KarteSchliessenFrage1"));
    QPushButton* save = box.addButton(MenuCaptionOf(QStringLiteral("KarteSpeichern1"), language), QMessageBox::AcceptRole);
    QPushButton* discard =
        box.addButton(MenuCaptionOf(QStringLiteral("KarteVerwerfen1"), language), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(MenuCaptionOf(QStringLiteral("Abbrechen1"), language), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    run(box);
    if (box.clickedButton() == save) return CloseAnswer::Save;
    if (box.clickedButton() == discard) return CloseAnswer::Discard;
    // Escape, closing the box, and a runner that clicked nothing all end here, so edits are
    // dropped only on an explicit Discard.
    return CloseAnswer::Cancel;
}

}  // namespace velmora
