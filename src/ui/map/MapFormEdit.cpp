// The map window's editing: the instances its selection names, what follows
// each edit (the folder's points, the open file's listing, the status bar
// and the title), saving, and the question on closing.

#include <utility>

#include <QCloseEvent>
#include <QMenu>

#include "BackgroundWork.h"
#include "MapEditMenu.h"
#include "MapEditSave.h"
#include "MapEditSession.h"
#include "MapEditStatus.h"
#include "MapEditTargets.h"
#include "MapForm.h"
#include "MapView.h"
#include "check/finding_line.h"
#include "io/game_folder.h"
#include "io/game_path.h"

namespace velmora {

void TMapForm::EditGameFolder(std::shared_ptr<const LoadedGameFolder> read, const QString& folder) {
    if (read == edit_read_) return;
    edit_read_ = std::move(read);
    session_ = edit_read_ ? std::make_shared<map::MapEditSession>(LocalPath(folder), edit_read_, game::Limits{})
                          : nullptr;
    edit_menu_->SetSession(session_);
    edit_text_ = nullptr;
    FindOpenInFolder();
    ShowEditState();
}

bool TMapForm::MayDropEdits() {
    if (saving_) return false;
    if (!session_ || !session_->Unsaved()) return true;
    switch (AskToSaveChanges(language_, RunMessageBox)) {
        case CloseAnswer::Discard:
            return true;
        case CloseAnswer::Save:
            SaveChanges(nullptr);
            return false;
        case CloseAnswer::Cancel:
            break;
    }
    return false;
}

void TMapForm::closeEvent(QCloseEvent* event) {
    // The save's own box has Cancel; the map waits for it.
    if (saving_) {
        event->ignore();
        return;
    }
    if (session_ && session_->Unsaved()) {
        switch (AskToSaveChanges(language_, RunMessageBox)) {
            case CloseAnswer::Discard:
                break;
            case CloseAnswer::Save:
                event->ignore();
                SaveChanges([this] {
                    close();
                    if (auto then = std::exchange(close_then_, nullptr)) then();
                });
                return;
            case CloseAnswer::Cancel:
                close_then_ = nullptr;
                event->ignore();
                return;
        }
    }
    QMainWindow::closeEvent(event);
}

void TMapForm::KarteAenderungenSpeichern1Click(QObject* /*Sender*/) { SaveChanges(nullptr); }

void TMapForm::SaveChanges(std::function<void()> then) {
    if (!session_ || saving_) return;
    saving_ = true;
    // No edit while the change taken is written: it would be marked saved.
    edit_menu_->SetSession(nullptr);
    ShowEditState();
    SaveInBackground(this, session_, language_, [this, then](std::exception_ptr failure, const QString& status) {
        saving_ = false;
        edit_menu_->SetSession(session_);
        if (failure) {
            close_then_ = nullptr;
            ShowEditState();
            if (!IsCancelled(failure)) Run([&] { std::rethrow_exception(failure); });
            return;
        }
        edit_text_ = [status](MenuLanguage) { return status; };
        ShowEditState();
        if (then) then();
    });
}

void TMapForm::FindOpenInFolder() {
    open_in_folder_.reset();
    if (!session_ || file_name_.isEmpty()) return;
    open_in_folder_ = OpenFileInFolder(session_->Loaded(), file_name_.toStdString(), Map1->Points().instances);
}

std::vector<edit::InstanceRef> TMapForm::SelectedInstances() const {
    if (!session_ || !open_in_folder_) return {};
    std::vector<std::uint32_t> own;
    own.reserve(Map1->Selection().size());
    for (const std::uint32_t point : Map1->Selection())
        if (point < Map1->Points().instances) own.push_back(point);
    return OpenPointRefs(*open_in_folder_, own);
}

void TMapForm::Edited() {
    const edit::EditOutcome& outcome = edit_menu_->LastOutcome();
    if (outcome.refused) {
        ShowNotice(QString::fromStdString(check::FindingLine(*outcome.refused)), RunMessageBox);
        return;
    }
    const std::size_t lost = outcome.lost;
    edit_text_ = lost ? std::function([lost](MenuLanguage l) { return LostLodsText(lost, l); }) : nullptr;
    const std::vector<std::uint32_t> kept = Map1->Selection();
    const std::size_t instances = Map1->Points().instances;
    if (folder_) {
        // The folder's points as edited, drawn in place of the old ones.
        std::shared_ptr<MapFolder> edited = ReadMapFolder(session_->Loaded());
        edited->folder = folder_->folder;
        edited->model_names = folder_->model_names;
        edited->unread_names = folder_->unread_names;
        ShowGameFolder(std::move(edited));
    }
    if (open_in_folder_ && open_in_folder_->in == edit::InstanceIn::Stream) {
        keep_view_ = true;
        emit OpenFileEdited(session_->Loaded().streams[open_in_folder_->file].bytes);
        keep_view_ = false;
    }
    // Moved or turned, the same points stay selected; after a delete they
    // would name others.
    if (Map1->Points().instances == instances && Map1->Selection() != kept) {
        Map1->SetSelection(kept, false);
        MapSelectionChosen();
    }
    ShowEditState();
}

void TMapForm::ShowEditState() {
    KarteAenderungenSpeichern1->setEnabled(session_ && session_->Unsaved() && !saving_);
    ShowCaptions(language_);
}

QString TMapForm::EditText() const {
    if (!session_) return ViewerText(language_);
    return edit_text_ ? edit_text_(language_) : QString();
}

}  // namespace velmora
