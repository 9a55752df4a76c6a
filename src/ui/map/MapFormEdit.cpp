// The map window's editing: the instances its selection names, what follows
// each edit (the folder's points, the open file's listing, the status bar
// and the title), saving, and the question on closing.

#include <utility>

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>

#include "BackgroundWork.h"
#include "MapEditCopy.h"
#include "MapEditGestures.h"
#include "MapEditMenu.h"
#include "MapEditScripts.h"
#include "MapEditSave.h"
#include "MapEditSession.h"
#include "MapEditStatus.h"
#include "MapEditTargets.h"
#include "MapForm.h"
#include "MapView.h"
#include "check/finding_line.h"
#include "io/game_folder.h"
#include "io/game_path.h"
#include "ipl/error.h"

namespace velmora {

// Carries out the editing side of the map window on one shared edit session, which exists only
// while a game folder is loaded. Selected points become instance references, which the copy,
// script and paste commands use; after an edit, the folder's points and the open stream's listing
// are rebuilt from the session before selections and lost links are mapped back on. Saving runs in
// the background, with the edit menu cut off from the session until it reports back, and closing
// with unsaved changes goes through that same save. The clipboard items must be built before the
// edit state or their captions are shown, since both use them directly.
void TMapForm::EditGameFolder(std::shared_ptr<const LoadedGameFolder> read, const QString& folder,
                              std::unique_ptr<game::LoadedFolder> as_read) {
    // The same read handed in again keeps the session, and with it any unsaved edits.
    if (read == edit_read_) return;
    edit_read_ = std::move(read);
    session_ = edit_read_ ? std::make_shared<map::MapEditSession>(LocalPath(folder), edit_read_, game::Limits{},
                                                                  std::move(as_read))
                          : nullptr;
    edit_menu_->SetSession(session_);
    gestures_->SetEditing(session_ != nullptr);
    // The copy holds a target reference into the previous folder's files, so it cannot outlive
    // that session.
    copied_.reset();
    edit_text_ = nullptr;
    FindOpenInFolder();
    ShowEditState();
}

// True only when no save is running and there is nothing unsaved or the user discards it. Choosing
// to save starts the save but still answers false, and nothing resumes the caller's action
// afterwards.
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

std::vector<std::pair<std::string, std::string>> TMapForm::EditedFiles() const {
    std::vector<std::pair<std::string, std::string>> edited;
    if (!session_ || !session_->Unsaved()) return edited;
    const FolderChange change = session_->Change();
    for (const FolderChange::File& file : change.files) {
        // Loose files are reduced to the part after the last slash, so "data/maps/a.ipl" gives
        // "a.ipl"; a path without a slash is kept whole. Archive entries go in under their own
        // names.
        const std::size_t slash = file.path.find_last_of('/');
        edited.emplace_back(slash == std::string::npos ? file.path : file.path.substr(slash + 1), file.bytes);
    }
    for (const FolderChange::Archive& archive : change.archives)
        for (const NewArchiveFile& entry : archive.files) edited.emplace_back(entry.name, entry.bytes);
    return edited;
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
                // Once saved, close() comes back through closeEvent, this time expected to find
                // nothing unsaved. close_then_ is emptied before it is called, so it runs once and
                // may itself set a new one.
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

// Does nothing without a session or while another save runs. `then` is called only after a save
// that succeeded; it may be null.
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
            // A failed or cancelled save also calls off whatever was to follow the closing, or it
            // would run after some later, unrelated close.
            close_then_ = nullptr;
            ShowEditState();
            // Rethrown inside Run, so a failure takes the same path as one thrown by a menu
            // command; a cancelled save stays silent.
            if (!IsCancelled(failure)) Run([&] { std::rethrow_exception(failure); });
            return;
        }
        // The status is finished text, so unlike the lost LOD message it ignores the language
        // asked for.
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

// The open file's instances come first, then those selected in the folder beneath. Without a
// session the list is empty, so callers that stop on an empty list may use session_ untested.
std::vector<edit::InstanceRef> TMapForm::SelectedInstances() const {
    if (!session_) return {};
    std::vector<edit::InstanceRef> refs;
    if (open_in_folder_) {
        std::vector<std::uint32_t> own;
        // Only points below the instance count are instances: with 100 of them, a selection of 3,
        // 99 and 120 keeps 3 and 99.
        own.reserve(Map1->Selection().size());
        for (const std::uint32_t point : Map1->Selection())
            if (point < Map1->Points().instances) own.push_back(point);
        refs = OpenPointRefs(*open_in_folder_, own);
    }
    if (folder_ && !gestures_->FolderSelection().empty()) {
        const std::vector<edit::InstanceRef> beneath =
            FolderPointRefs(session_->Loaded(), *folder_, gestures_->FolderSelection());
        refs.insert(refs.end(), beneath.begin(), beneath.end());
    }
    return refs;
}

// Relies on the edit menu's last outcome. A refused edit only shows its reason and leaves points,
// selection and status text as they were.
void TMapForm::Edited() {
    const edit::EditOutcome& outcome = edit_menu_->LastOutcome();
    if (outcome.refused) {
        ShowNotice(QString::fromStdString(check::FindingLine(*outcome.refused)), RunMessageBox);
        return;
    }
    const std::size_t lost = outcome.lost;
    edit_text_ = lost ? std::function([lost](MenuLanguage l) { return LostLodsText(lost, l); }) : nullptr;
    // Selections and counts are taken before the points are replaced below, as afterwards there
    // would be nothing to compare with.
    const std::vector<std::uint32_t> kept = Map1->Selection();
    const std::size_t instances = Map1->Points().instances;
    const std::vector<std::uint32_t> kept_beneath = gestures_->FolderSelection();
    const std::size_t beneath = folder_ ? folder_->points.size() : 0;
    if (folder_) {
        // The folder's points as edited, drawn in place of the old ones.
        std::shared_ptr<MapFolder> edited = ReadMapFolder(session_->Loaded());
        // The new points come from the session alone; the folder and both name lists are carried
        // over from the old one.
        edited->folder = folder_->folder;
        edited->model_names = folder_->model_names;
        edited->unread_names = folder_->unread_names;
        ShowGameFolder(std::move(edited));
    }
    if (open_in_folder_ && open_in_folder_->in == edit::InstanceIn::Stream) {
        // The flag holds only during the emit, so it reaches just the handlers that run directly
        // within it.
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
    // The same count test for the folder: 500 points before and 499 after clears its selection,
    // since later indices have shifted.
    gestures_->SetFolderSelection(folder_ && folder_->points.size() == beneath ? kept_beneath
                                                                             : std::vector<std::uint32_t>());
    ShowLostLods();
    ShowEditState();
}

// Must follow any replacement of the points, as it turns the session's references into indices of
// the points now shown. For the open file the reference's index is the point number itself.
void TMapForm::ShowLostLods() {
    if (!session_) return;
    const std::vector<edit::InstanceRef>& lost = session_->LostLods();
    std::vector<std::uint32_t> own;
    if (open_in_folder_)
        for (const edit::InstanceRef& ref : lost)
            if (ref.in == open_in_folder_->in && ref.file == open_in_folder_->file && ref.index < Map1->Points().instances)
                own.push_back(static_cast<std::uint32_t>(ref.index));
    Map1->SetLostLods(std::move(own), folder_ ? FolderPointsOf(session_->Loaded(), *folder_, lost, open_in_folder_)
                                              : std::vector<std::uint32_t>());
}

// Call after any change to session_, saving_ or copied_, which decide what is enabled. Pasting
// also needs an earlier copy, while pasting objects reads the clipboard and does not.
void TMapForm::ShowEditState() {
    KarteAenderungenSpeichern1->setEnabled(session_ && session_->Unsaved() && !saving_);
    const bool editing = session_ && !saving_;
    for (QAction* item : {KarteKopieren1, KarteAlsMTAKopieren1, KarteAlsPawnKopieren1, KarteObjekteEinfuegen1})
        item->setEnabled(editing);
    KarteEinfuegen1->setEnabled(editing && copied_);
    ShowCaptions(language_);
}

// The text is made anew on each call, so a message kept as a function follows a change of
// language.
QString TMapForm::EditText() const {
    if (!session_) return ViewerText(language_);
    return edit_text_ ? edit_text_(language_) : QString();
}

void TMapForm::BuildClipboardItems() {
    QMenu* menu = edit_menu_->Menu();
    menu->addSeparator();
    const auto add = [&](const char* name, QKeySequence keys, std::function<void()> act) {
        // Created without text; the object name set next is the key by which ShowClipboardCaptions
        // finds the caption.
        QAction* action = menu->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, [this, act = std::move(act)] { Run(act); });
        return action;
    };
    KarteKopieren1 = add("KarteKopieren1", QKeySequence(Qt::CTRL | Qt::Key_C), [this] { Copy(); });
    KarteEinfuegen1 = add("KarteEinfuegen1", QKeySequence(Qt::CTRL | Qt::Key_V), [this] { Paste(); });
    menu->addSeparator();
    KarteAlsMTAKopieren1 = add("KarteAlsMTAKopieren1", {}, [this] { CopyAsScript(0); });
    KarteAlsPawnKopieren1 = add("KarteAlsPawnKopieren1", {}, [this] { CopyAsScript(1); });
    KarteObjekteEinfuegen1 =
        add("KarteObjekteEinfuegen1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V), [this] { PasteObjects(); });
}

void TMapForm::ShowClipboardCaptions() {
    for (QAction* item : {KarteKopieren1, KarteEinfuegen1, KarteAlsMTAKopieren1, KarteAlsPawnKopieren1,
                          KarteObjekteEinfuegen1})
        item->setText(MenuCaptionOf(item->objectName(), language_));
}

// With nothing selected the earlier copy is kept.
void TMapForm::Copy() {
    const std::vector<edit::InstanceRef> selected = SelectedInstances();
    if (selected.empty()) return;
    copied_ = std::make_shared<const CopiedInstances>(CopyInstances(session_->Loaded(), selected, open_in_folder_));
    ShowEditState();
}

void TMapForm::Paste() {
    if (!session_ || !copied_) return;
    // At the mouse; from the keyboard alone, in the middle of the view.
    const QPointF at = gestures_->Pointer().value_or(Map1->Centre());
    PasteInto(copied_->into, PlacedAt(*copied_, at.x(), at.y()));
}

// Format 0 writes MTA script, any other value Pawn.
void TMapForm::CopyAsScript(int format) {
    const std::vector<edit::InstanceRef> selected = SelectedInstances();
    if (selected.empty()) return;
    const std::vector<std::string> none;
    const std::string text = ScriptOf(session_->Loaded(), selected,
                                      format == 0 ? interop::ScriptFormat::Mta : interop::ScriptFormat::Pawn,
                                      folder_ ? folder_->model_names : none);
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void TMapForm::PasteObjects() {
    if (!session_) return;
    const std::vector<edit::Instance> instances =
        ScriptInstances(QGuiApplication::clipboard()->text().toStdString());
    // Into the open file of the folder; else the text IPL of what is selected.
    std::optional<edit::InstanceRef> into = open_in_folder_;
    if (!into) {
        const std::vector<edit::InstanceRef> selected = SelectedInstances();
        // Only the first selected instance is copied, just to learn which file a paste beside it
        // would go into.
        if (!selected.empty()) into = CopyInstances(session_->Loaded(), std::span(selected).first(1), {}).into;
    }
    if (!into) throw Error(kNowhereToPasteMessage);
    PasteInto(*into, instances);
}

// Expects the new instances at the end of the target: with 200 before and 3 pasted, it selects
// 200, 201 and 202. The count, place and open file are therefore read before the paste, which
// changes the loaded data.
void TMapForm::PasteInto(const edit::InstanceRef& into, const std::vector<edit::Instance>& instances) {
    const game::LoadedFolder& loaded = session_->Loaded();
    const bool text = into.in == edit::InstanceIn::Text;
    const std::size_t before = text ? loaded.texts[into.file].insts.size() : loaded.streams[into.file].records.size();
    const std::string place = text ? loaded.texts[into.file].place : loaded.streams[into.file].place;
    const std::optional<edit::InstanceRef> open = open_in_folder_;
    edit_menu_->Paste(into, instances);
    if (edit_menu_->LastOutcome().refused || edit_menu_->LastOutcome().files.empty()) return;
    // The new instances selected: the open file's, or the folder's beneath.
    std::vector<std::uint32_t> added;
    if (open && open->in == into.in && open->file == into.file) {
        // If the listing does not hold the new instances, the selection is left alone rather than
        // naming points past the end.
        if (Map1->Points().instances < before + instances.size()) return;
        for (std::size_t i = before; i < before + instances.size(); ++i) added.push_back(static_cast<std::uint32_t>(i));
        Map1->SetSelection(std::move(added), false);
        gestures_->SetFolderSelection({});
    } else if (folder_) {
        // The folder's points are one array across files, so the target is found by its place and
        // its `first` added: first 1000 and index 200 give point 1200. A file listed with too few
        // points is passed over.
        for (const MapFolderFile& file : folder_->files) {
            if (file.place != place || file.count < before + instances.size()) continue;
            for (std::size_t i = before; i < before + instances.size(); ++i)
                added.push_back(static_cast<std::uint32_t>(file.first + i));
            break;
        }
        // Clearing the other selection leaves only the pasted instances for the next command.
        Map1->SetSelection({}, false);
        gestures_->SetFolderSelection(std::move(added));
    }
    MapSelectionChosen();
}

}  // namespace velmora
