#pragma once

// The main window: the menu with every command, the listing of the last
// opened binary IPL file, and start-up.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "ArchiveEntryChooser.h"
#include "EntryNameDialog.h"
#include "FileDialogs.h"
#include "MapForm.h"
#include "MenuCaptions.h"
#include "MessageBoxes.h"

class QAction;
class QApplication;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QFileDialog;
class QLabel;
class QListView;
class QMenu;
class QStatusBar;

namespace velmora {

class BackgroundTask;
class LoadedGameFolder;
class ListingModel;
class TForm2;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Start-up hands over the converting window once it exists.
    void SetConvertingWindow(TForm2* form2);

    // Seams: how this window's file dialogs and message boxes are shown and
    // answered. The defaults show them to the user.
    FileDialogRunner RunFileDialog = ExecFileDialog;
    MessageBoxRunner RunMessageBox = ExecMessageBox;
    QuestionRunner RunQuestion = ExecQuestion;
    EntryChooserRunner RunEntryChooser = ExecEntryChooser;
    EntryNameRunner RunEntryName = ExecEntryNameDialog;

    // Handlers; `Sender` is the menu item (the window itself for FormCreate).
    void FormCreate(QObject* Sender);
    void ffnen1Click(QObject* Sender);
    void AusIMGArchivffnen1Click(QObject* Sender);
    void Speichern1Click(QObject* Sender);
    void Beenden1Click(QObject* Sender);
    void ZeigeConverting1Click(QObject* Sender);
    void KonverterIPLtoBnryIPL1Click(QObject* Sender);
    void KonverterIPLinIMG1Click(QObject* Sender);
    void ModellnamenausSpielordner1Click(QObject* Sender);
    void Englisch1Click(QObject* Sender);
    void Deutsch1Click(QObject* Sender);
    void Karte1Click(QObject* Sender);
    void LODVerweisePruefen1Click(QObject* Sender);

    // True while a game folder chosen is being read.
    bool ReadingGameFolder() const;

    // Lists the binary IPL file at `path` as Open does once its dialog has
    // named the file, under the error box like every command: for a file
    // named on the command line or dropped on the window.
    void OpenFile(const QString& path);
    // Asks for one of the archive's binary IPL entries and lists it as Open
    // lists a file, as Open from IMG archive does once its dialog has named
    // the archive.
    void OpenArchive(const QString& path);

protected:
    // Stops and waits for work under way, then closes the map and findings too.
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();
    QMenu* AddMenu(QWidget* parent, const char* name);
    QAction* AddItem(QMenu* menu, const char* name);
    // The menu's captions in `language`, each with its access key.
    void ShowCaptions(MenuLanguage language);
    void Run(const std::function<void()>& command);
    // Open's work once the file is chosen, inside a command.
    void OpenFileAt(const QString& path);
    // Both lists show the listing of these bytes, with the model names of
    // the game folder chosen, and the map shows them from `map_source`.
    // Throws Error (kind NotBinaryIpl) for bytes without the magic, the
    // lists untouched; a failure partway leaves the lines made before it.
    // `listed_from` is the file the bytes came from (an archive for an
    // entry): Save never replaces it.
    // `edited`: the same file as the map's edits changed it; the listing
    // keeps its place.
    void ShowListingOf(std::string bytes, const std::string& listed_from, const MapSource& map_source,
                       bool edited = false);
    // The status bar's panel that names the game folder, in `language`.
    void ShowGameFolder(MenuLanguage language);
    // OpenArchive's work, inside a command.
    void ListEntryOfArchive(const QString& path);
    // The Converter's first half, for both its commands (Unit2.cpp): the text
    // IPL file chosen in `od`, shown in the converting window and converted;
    // `then` gets the file's name and the binary bytes. The converting window
    // comes to the front when the command ends, however it ends.
    void ConvertChosenText(const std::function<void(const QString& source, std::string bytes)>& then);

    QListView* ListBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QListView* ListBox2 = nullptr;
    ListingModel* HeaderLines = nullptr;
    ListingModel* ListingLines = nullptr;

    QMenu* Datei1 = nullptr;
    QAction* ffnen1 = nullptr;
    QAction* AusIMGArchivffnen1 = nullptr;
    QAction* Speichern1 = nullptr;
    QAction* Beenden1 = nullptr;
    QMenu* Extra1 = nullptr;
    QAction* ZeigeConverting1 = nullptr;
    QAction* KonverterIPLtoBnryIPL1 = nullptr;
    QAction* KonverterIPLinIMG1 = nullptr;
    QAction* ModellnamenausSpielordner1 = nullptr;
    QAction* LODVerweisePruefen1 = nullptr;  // enabled while a file is listed
    QPointer<QWidget> Findings;
    void CloseFindings();
    QMenu* Sprache1 = nullptr;
    QAction* Deutsch1 = nullptr;
    QAction* Englisch1 = nullptr;
    QMenu* Hilfe1 = nullptr;
    QAction* About1 = nullptr;

    QFileDialog* od = nullptr;
    QFileDialog* sd = nullptr;
    QFileDialog* odArchive = nullptr;
    QFileDialog* odGameFolder = nullptr;

    // Model names from the game folder chosen, by ID; kept for this run only.
    std::vector<std::string> ModelNames;
    QString GameFolder;
    // The folder's other files for the map, read with the names.
    std::shared_ptr<const MapFolder> MapGameFolder;
    // The folder as read, which the map's edits change.
    std::shared_ptr<const LoadedGameFolder> LoadedFolder;
    // That folder loaded for the map's edits while it was read; the map's
    // first edit session takes it.
    std::unique_ptr<game::LoadedFolder> FolderForEdits;
    // Takes what a folder read in the background gave: names, map, listing.
    void UseGameFolder(const QString& folder, std::vector<std::string> names, std::shared_ptr<MapFolder> map,
                       std::shared_ptr<const LoadedGameFolder> loaded, std::unique_ptr<game::LoadedFolder> for_edits);
    // The listing and the map show the open file as the map's edits left it.
    void ShowEditedFile(MapBytes bytes);
    // Hands the game folder to the map window.
    void ShowGameFolderOnMap();
    QLabel* GameFolderPanel = nullptr;  // made when a folder is first chosen
    // The bytes the lists show, listed again when model names come.
    std::string ListedBytes;

    QPointer<TForm2> Form2;

    // The file the listing was read from, which Save refuses to replace.
    std::string listed_from_;
    // After an archive entry: the name Save offers for its listing, and the
    // archive's folder. Empty once another listing is shown.
    QString save_name_;
    QString save_folder_;

    // The map: what it reads the open file from, and the window while open.
    QAction* Karte1 = nullptr;
    MapSource map_source_;
    MenuLanguage language_ = MenuLanguage::English;
    QPointer<TMapForm> Map;
    QPointer<BackgroundTask> folder_read_;
    // True while a close finishes the work under way: what that work's end
    // would say or open (a notice, a findings window) is left unsaid, for a
    // box opened then would hold the close, and the program, until answered.
    bool closing_ = false;
    void ShowOnMap(MapBytes bytes);
};

// Start-up: the main window, then the hidden converting window, then the
// event loop until the main window closes. Returns the exit code.
int RunVelmora(QApplication& application);

}  // namespace velmora
