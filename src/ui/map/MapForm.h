#pragma once

// The map window: a top-down view of what the open file places, beside the
// main window. It follows the main window's listing both ways: a point
// picked on the map selects its line, lines selected in the listing mark
// their points.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>
#include <QString>

#include "FileDialogs.h"
#include "desk/map_folder.h"
#include "desk/map_lod_targets.h"
#include "MenuCaptions.h"
#include "MessageBoxes.h"
#include "edit/instances.h"
#include "game/loaded_folder.h"

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QFileDialog;
class QCloseEvent;

namespace velmora {

class LoadedGameFolder;
class MapEditGestures;
class MapEditMenu;
struct CopiedInstances;
class MapView;
namespace map {
class MapEditSession;
}

using MapBytes = std::span<const std::uint8_t>;

// Where the open file's bytes came from, for the title and for the text
// IPL beside them that a stream IPL's LODs name. The map draws the bytes
// the main window listed, never the file read again.
struct MapSource {
    QString name;    // the file's or the archive entry's name, for the title
    QString folder;  // the folder of the file, or of the archive
};

// The file at `path`.
MapSource FileSource(const QString& path);
// The entry `entry_name` of the archive at `archive_path`.
MapSource EntrySource(const QString& archive_path, const QString& entry_name);

// Places `map`, not yet shown, beside `main`: on the side with more room,
// narrowed to that room down to 400 pixels; over the main window's right
// part on a screen too small for that.
void PlaceBeside(QWidget& map, const QWidget& main);

class TMapForm : public QMainWindow {
    Q_OBJECT
public:
    // Follows `listing`, the main window's list of listing lines.
    TMapForm(QListView* listing, MenuLanguage language);
    ~TMapForm() override;

    // Seams, as the main window has them.
    FileDialogRunner RunFileDialog = ExecFileDialog;
    MessageBoxRunner RunMessageBox = ExecMessageBox;

    // Shows the points of the file whose listing has `listing_rows` lines,
    // read from `bytes`, and fits the view.
    void ShowFile(MapBytes bytes, std::size_t listing_rows, const MapSource& source);
    // The empty world, before any file is open.
    void ShowNothing();
    // The game folder chosen (null: none), drawn beneath the file shown; a
    // stream IPL's LODs are then looked up in it first.
    void ShowGameFolder(std::shared_ptr<const MapFolder> folder);
    void ShowCaptions(MenuLanguage language);
    // The game folder read from `folder`, which the map's edits change
    // (null: none, and the map only shows). Call after ShowGameFolder with
    // the map of the same read. Unsaved edits of another folder are dropped:
    // ask MayDropEdits first.
    // `as_read`: the folder already loaded for edits, when the reader made it.
    void EditGameFolder(std::shared_ptr<const LoadedGameFolder> read, const QString& folder,
                        std::unique_ptr<game::LoadedFolder> as_read = nullptr);
    // With edits unsaved, asks the closing question: true on Discard (or
    // when there is nothing to lose); Save starts saving and gives false.
    bool MayDropEdits();
    // The files the edits changed and the disk does not hold yet, each by
    // its file or archive entry name with its bytes as edited.
    std::vector<std::pair<std::string, std::string>> EditedFiles() const;
    // While the edits are being written.
    bool Saving() const noexcept { return saving_; }
    // What to do once the map has closed after saving its edits on the
    // closing question's Save (the main window closing too); cleared when
    // the map stays open.
    void CloseThen(std::function<void()> then) { close_then_ = std::move(then); }

    MapView* View() const noexcept { return Map1; }

    // Handlers.
    void KarteAlsPNG1Click(QObject* Sender);
    void KarteSchliessen1Click(QObject* Sender);
    void KarteEinpassen1Click(QObject* Sender);
    void KarteAenderungenSpeichern1Click(QObject* Sender);

signals:
    // An edit, undo or redo changed the open file's bytes in the game
    // folder: the listing shows them (and the map shows them again, keeping
    // its view and selection).
    void OpenFileEdited(MapBytes bytes);

protected:
    // Asks once when edits are unsaved: Save, Discard or Cancel.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildClient();
    void BuildStatusBar();
    void BuildMenus();
    // The editing (MapFormEdit.cpp): the instances the selection names, what
    // follows each edit, saving.
    std::vector<edit::InstanceRef> SelectedInstances() const;
    void FindOpenInFolder();
    void Edited();
    // The session's instances that lost their LOD, drawn red.
    void ShowLostLods();
    void SaveChanges(std::function<void()> then);
    void ShowEditState();
    QString EditText() const;
    void BuildClipboardItems();
    void ShowClipboardCaptions();
    void Copy();
    void Paste();
    void CopyAsScript(int format);
    void PasteObjects();
    // Adds the instances into the file and selects them.
    void PasteInto(const edit::InstanceRef& into, const std::vector<edit::Instance>& instances);
    void Run(const std::function<void()>& command);
    // The text IPL the open stream IPL's LODs name: the game folder's copy,
    // else the one beside the file. Sets what the LOD panel says.
    std::optional<std::vector<LodTarget>> FindLods(QString& lod_name);
    void FillAreas();
    void ShowStatus();
    void ShowPointer(std::optional<QPointF> world);
    void ListingSelectionChanged();
    void MapSelectionChosen();

    QListView* listing_;
    MenuLanguage language_;
    QString file_name_;
    QString source_folder_;
    std::shared_ptr<const MapFolder> folder_;
    QString lods_status_;  // what the LOD line says, in the current language
    std::function<QString(MenuLanguage)> lods_text_;
    bool syncing_ = false;

    std::shared_ptr<const LoadedGameFolder> edit_read_;
    std::shared_ptr<map::MapEditSession> session_;
    MapEditMenu* edit_menu_ = nullptr;
    MapEditGestures* gestures_ = nullptr;
    std::shared_ptr<const CopiedInstances> copied_;  // Ctrl+C's, for Ctrl+V
    QAction* KarteKopieren1 = nullptr;
    QAction* KarteEinfuegen1 = nullptr;
    QAction* KarteAlsMTAKopieren1 = nullptr;
    QAction* KarteAlsPawnKopieren1 = nullptr;
    QAction* KarteObjekteEinfuegen1 = nullptr;
    // The open file's own copy in the game folder, when its points are that
    // file's instances.
    std::optional<edit::InstanceRef> open_in_folder_;
    // What the edit panel says after the last edit or save.
    std::function<QString(MenuLanguage)> edit_text_;
    bool keep_view_ = false;  // the open file shown again after an edit
    bool saving_ = false;
    std::function<void()> close_then_;

    MapView* Map1 = nullptr;
    QComboBox* Bereiche1 = nullptr;
    QLabel* BereichLabel1 = nullptr;
    QMenu* KarteDatei1 = nullptr;
    QAction* KarteAlsPNG1 = nullptr;
    QAction* KarteSchliessen1 = nullptr;
    QMenu* KarteAnsicht1 = nullptr;
    QAction* KarteEinpassen1 = nullptr;
    QLabel* KartePosition1 = nullptr;
    QLabel* KarteInhalt1 = nullptr;
    QLabel* KarteAuswahl1 = nullptr;
    QLabel* KarteVerborgen1 = nullptr;
    QLabel* KarteOhnePosition1 = nullptr;
    QLabel* KarteLods1 = nullptr;
    QLabel* KarteSpielordner1 = nullptr;
    QLabel* KarteBearbeitung1 = nullptr;
    QAction* KarteAenderungenSpeichern1 = nullptr;
    QFileDialog* pngDialog = nullptr;
};

}  // namespace velmora
