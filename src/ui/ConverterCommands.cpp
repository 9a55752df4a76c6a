// The main menu's Converter commands: show or hide the converting window,
// and convert a chosen text into a binary IPL file or an archive's entry.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QFileInfo>
#include <QPointer>
#include <QScopeGuard>

#include "ArchivePut.h"
#include "BackgroundWork.h"
#include "EntryNameDialog.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "Unit1.h"
#include "Unit2.h"
#include "convert/listing_to_binary.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/same_file.h"
#include "ipl/error.h"

namespace velmora {

void TForm1::ZeigeConverting1Click(QObject* /*Sender*/) {
    Run([this] {
        if (!Form2) return;
        // Shown means on the screen: a minimised window counts as hidden.
        if (Form2->IsShown()) {
            Form2->close();
            return;
        }
        // pos() is the main window's outer corner.
        Form2->ShowAt(pos() + QPoint(22, 22));
    });
}

void TForm1::ConvertChosenText(const std::function<void(const QString& source, std::string bytes)>& then) {
    if (!Form2) return;
    SetInitialFolderToLastOrHome(*od);
    const std::optional<QString> source = ChooseFile(*od, RunFileDialog);
    if (!source) return;
    Form2->Show();
    // The dialogs and the boxes that follow belong to the main window and
    // bring it forward; the converting window was brought to the front and
    // stays there when the command ends, however it ends.
    const QPointer<TForm2> converting = Form2;
    const auto to_front = qScopeGuard([converting] {
        if (converting) converting->Show();
    });
    Form2->Clear();
    Form2->LoadFile(LocalPath(*source));
    std::string bytes;
    try {
        bytes = ListingToBinary(Form2->MemoLines());
    } catch (const Error& failure) {
        // A map's own text IPL (other sections, another order) fails here as
        // the designed box says; what the game reads of it may still convert.
        std::optional<std::string> as_game = GameReadingOf(LocalPath(*source), failure.what());
        if (!as_game) throw;
        ShowFailure(std::current_exception(), RunMessageBox);
        if (!AskToConvertAsGame(language_, RunQuestion)) return;
        bytes = std::move(*as_game);
    }
    // No section markers: the notice, and no further dialog.
    then(*source, std::move(bytes));
}

void TForm1::KonverterIPLtoBnryIPL1Click(QObject* /*Sender*/) {
    Run([this] {
        ConvertChosenText([this](const QString& source, std::string bytes) {
            const std::optional<QString> target = ChooseFile(*sd, RunFileDialog);
            if (!target) return;
            // The binary file over the text it was made from would lose the text.
            if (IsSameFile(LocalPath(*target), LocalPath(source))) throw Error(kOutputIsInputMessage);
            WriteWholeFile(LocalPath(*target), bytes);
        });
    });
}

// The Converter's second command: the same conversion, then into an
// archive's entry instead of a loose file.
void TForm1::KonverterIPLinIMG1Click(QObject* /*Sender*/) {
    Run([this] {
        ConvertChosenText([this](const QString& source, std::string bytes) {
            SetInitialFolderToLastOrHome(*odArchive);
            const std::optional<QString> archive_path = ChooseFile(*odArchive, RunFileDialog);
            if (!archive_path) return;
            const std::string archive = LocalPath(*archive_path);
            std::vector<img::Entry> entries;
            {
                const InputFile file(archive);
                entries = ReadArchiveDirectory(file);
            }
            // "lae2_stream0.txt", as img to-text may have named it, goes back
            // in as the "lae2_stream0.ipl" it was taken from.
            EntryNameDialog naming(QFileInfo(source).completeBaseName() + QStringLiteral(".ipl"), bytes.size(),
                                   entries, this, language_);
            if (!RunEntryName(naming) || !naming.Acceptable()) return;
            std::vector<NewArchiveFile> files;
            files.push_back({naming.Name().toStdString(), std::move(bytes)});
            // Said as the companion says it, once the archive is replaced.
            const QString said = MessageText(PutReport(QFileInfo(*archive_path).fileName().toStdString(), entries,
                                                       files.front()));
            KonverterIPLinIMG1->setEnabled(false);
            PutIntoArchiveInBackground(this, archive, std::move(files), language_,
                                       [this, said](std::exception_ptr failure) {
                KonverterIPLinIMG1->setEnabled(true);
                // Cancel is the user's own wish: no box for it. Nor for a put
                // the main window's close finished: the program is ending.
                if (IsCancelled(failure) || closing_) return;
                if (!failure) {
                    ShowNotice(said, RunMessageBox);
                    return;
                }
                Run([&] { std::rethrow_exception(failure); });
            });
        });
    });
}

}  // namespace velmora
