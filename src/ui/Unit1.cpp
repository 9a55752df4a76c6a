#include "Unit1.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>

#include "AccessKeys.h"
#include "BackgroundWork.h"
#include "FindingsForm.h"
#include "ListingModel.h"
#include "ListingView.h"
#include "desk/chosen_game_folder.h"
#include "desk/map_folder.h"
#include "desk/open_file_check.h"
#include "MapTexts.h"
#include "ProgramIcon.h"
#include "Unit2.h"
#include "WindowPlace.h"
#include "convert/binary_to_listing.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/file_io.h"
#include "io/game_folder.h"
#include "io/input_file.h"
#include "io/same_file.h"
#include "ipl/binary_format.h"
#include "ipl/bytes.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"

namespace velmora {

namespace {

// `list` made by the caller: the header's short list is a plain one, the
// listing's lays out its rows in batches.
QListView* MakeListBox(QListView* list, const char* name, const QRect& place, ListingModel* model) {
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(place);
    list->setModel(model);
    // One height for every row lets the view place a million rows without
    // asking for each one.
    list->setUniformItemSizes(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A line wider than the list is cut at its right edge.
    list->setTextElideMode(Qt::ElideNone);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return list;
}

// The object name of a menu item, or of the submenu an item opens.
QString ItemName(const QAction& item) {
    if (const QMenu* menu = item.menu()) return menu->objectName();
    return item.objectName();
}

// Open from IMG archive's notice for an archive without a binary IPL file.
constexpr const char* kNoBinaryIplInArchiveMessage = "This archive holds no binary ipl";

// True for a file that starts as an IMG archive of version 2 does. A file
// that cannot be read is none: Open then says why.
bool IsImgArchive(const QString& path) {
    try {
        const InputFile file(LocalPath(path));
        const std::string magic = file.ReadAt(0, img::kArchiveMagic.size());
        return std::equal(magic.begin(), magic.end(), img::kArchiveMagic.begin(),
                          img::kArchiveMagic.end());
    } catch (const std::exception&) {
        return false;
    }
}

// The one local file that a drag carries, if it carries exactly one.
std::optional<QString> DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile()) return std::nullopt;
    return urls.first().toLocalFile();
}

}  // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Velmora by Tarrick"));
    setWindowIcon(ProgramIcon());
    // A fixed single border: minimise and close, no maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The client area below the menu bar; the window takes its size from it
    // and the menu bar, and cannot be resized.
    auto* client = new QWidget(this);
    client->setFixedSize(529, 284);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    client->setFont(font);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    HeaderLines = new ListingModel(this);
    ListingLines = new ListingModel(this);

    // Created in this order on purpose: ListBox2, made last, lies on top of
    // ListBox1 and hides it, and the tab order follows.
    ListBox1 = MakeListBox(new QListView(client), "ListBox1", QRect(8, 8, 513, 121), HeaderLines);
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListBox1->setFrameShape(QFrame::Box);
    ListBox1->setFrameShadow(QFrame::Plain);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setGeometry(0, 265, 529, 19);
    StatusBar1->setSizeGripEnabled(false);
    auto* panel = new QLabel(QStringLiteral(" Loaded ..."), StatusBar1);
    // 50 pixels as designed, but wide enough for its text where the
    // substitute font is wider than the designed one.
    panel->setMinimumWidth(50);
    StatusBar1->addWidget(panel);

    ListBox2 = MakeListBox(new ListingView(client), "ListBox2", QRect(8, 8, 513, 249), ListingLines);
    ListBox2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Painted whole, frame included, so that no pixel of the list it covers
    // shows through, at any scale.
    ListBox2->setAutoFillBackground(true);

    BuildMenu();
    od = MakeOpenDialog(this);
    sd = MakeSaveDialog(this);
    odArchive = MakeArchiveDialog(this);
    odGameFolder = MakeGameFolderDialog(this);

    // A dropped file opens as Open opens it.
    setAcceptDrops(true);

    PlaceFrameAt(*this, QPoint(271, 236));
    FormCreate(this);
}

TForm1::~TForm1() {
    // Tasks are children: they stop and are waited for before the window goes.
    qDeleteAll(findChildren<BackgroundTask*>(Qt::FindDirectChildrenOnly));
    delete Map;
}

void TForm1::SetConvertingWindow(TForm2* form2) { Form2 = form2; }

QMenu* TForm1::AddMenu(QWidget* parent, const char* name) {
    const QString item = QString::fromLatin1(name);
    auto* menu = new QMenu(MenuCaptionOf(item, MenuLanguage::German), parent);
    menu->setObjectName(item);
    if (auto* bar = qobject_cast<QMenuBar*>(parent))
        bar->addMenu(menu);
    else
        static_cast<QMenu*>(parent)->addMenu(menu);
    return menu;
}

QAction* TForm1::AddItem(QMenu* menu, const char* name) {
    const QString item = QString::fromLatin1(name);
    QAction* action = menu->addAction(MenuCaptionOf(item, MenuLanguage::German));
    action->setObjectName(item);
    return action;
}

void TForm1::BuildMenu() {
    QMenuBar* MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));

    Datei1 = AddMenu(MainMenu1, "Datei1");
    ffnen1 = AddItem(Datei1, "ffnen1");
    AusIMGArchivffnen1 = AddItem(Datei1, "AusIMGArchivffnen1");
    Speichern1 = AddItem(Datei1, "Speichern1");
    Beenden1 = AddItem(Datei1, "Beenden1");

    Extra1 = AddMenu(MainMenu1, "Extra1");
    ZeigeConverting1 = AddItem(Extra1, "ZeigeConverting1");
    KonverterIPLtoBnryIPL1 = AddItem(Extra1, "KonverterIPLtoBnryIPL1");
    KonverterIPLinIMG1 = AddItem(Extra1, "KonverterIPLinIMG1");
    Karte1 = AddItem(Extra1, "Karte1");
    Karte1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    ModellnamenausSpielordner1 = AddItem(Extra1, "ModellnamenausSpielordner1");
    LODVerweisePruefen1 = AddItem(Extra1, "LODVerweisePruefen1");
    LODVerweisePruefen1->setEnabled(false);
    Sprache1 = AddMenu(Extra1, "Sprache1");
    // Not a radio group: only the two language commands move the marks.
    Deutsch1 = AddItem(Sprache1, "Deutsch1");
    Deutsch1->setCheckable(true);
    Deutsch1->setChecked(true);
    Englisch1 = AddItem(Sprache1, "Englisch1");
    Englisch1->setCheckable(true);

    Hilfe1 = AddMenu(MainMenu1, "Hilfe1");
    About1 = AddItem(Hilfe1, "About1");
    About1->setEnabled(false);
    ShowCaptions(MenuLanguage::German);

    connect(ffnen1, &QAction::triggered, this, [this] { ffnen1Click(ffnen1); });
    connect(AusIMGArchivffnen1, &QAction::triggered, this,
            [this] { AusIMGArchivffnen1Click(AusIMGArchivffnen1); });
    connect(Speichern1, &QAction::triggered, this, [this] { Speichern1Click(Speichern1); });
    connect(Beenden1, &QAction::triggered, this, [this] { Beenden1Click(Beenden1); });
    connect(ZeigeConverting1, &QAction::triggered, this,
            [this] { ZeigeConverting1Click(ZeigeConverting1); });
    connect(KonverterIPLtoBnryIPL1, &QAction::triggered, this,
            [this] { KonverterIPLtoBnryIPL1Click(KonverterIPLtoBnryIPL1); });
    connect(KonverterIPLinIMG1, &QAction::triggered, this,
            [this] { KonverterIPLinIMG1Click(KonverterIPLinIMG1); });
    connect(ModellnamenausSpielordner1, &QAction::triggered, this,
            [this] { ModellnamenausSpielordner1Click(ModellnamenausSpielordner1); });
    connect(Deutsch1, &QAction::triggered, this, [this] { Deutsch1Click(Deutsch1); });
    connect(Englisch1, &QAction::triggered, this, [this] { Englisch1Click(Englisch1); });
    connect(Karte1, &QAction::triggered, this, [this] { Karte1Click(Karte1); });
    connect(LODVerweisePruefen1, &QAction::triggered, this,
            [this] { LODVerweisePruefen1Click(LODVerweisePruefen1); });
}

void TForm1::Run(const std::function<void()>& command) { RunCommand(command, RunMessageBox); }

void TForm1::FormCreate(QObject* /*Sender*/) { Englisch1Click(Englisch1); }

void TForm1::ffnen1Click(QObject* /*Sender*/) {
    Run([this] {
        SetInitialFolderToProgram(*od);
        const std::optional<QString> path = ChooseFile(*od, RunFileDialog);
        if (!path) return;
        OpenFileAt(*path);
    });
}

void TForm1::AusIMGArchivffnen1Click(QObject* /*Sender*/) {
    Run([this] {
        SetInitialFolderToLastOrHome(*odArchive);
        const std::optional<QString> path = ChooseFile(*odArchive, RunFileDialog);
        if (!path) return;
        ListEntryOfArchive(*path);
    });
}

void TForm1::OpenFile(const QString& path) {
    Run([&] { OpenFileAt(path); });
}

void TForm1::OpenFileAt(const QString& path) {
    std::string bytes = ReadWholeFile(LocalPath(path));
    // The bytes move into the listing's owner, uncopied.
    ShowListingOf(std::move(bytes), LocalPath(path), FileSource(path));
}

void TForm1::OpenArchive(const QString& path) {
    Run([&] { ListEntryOfArchive(path); });
}

void TForm1::ListEntryOfArchive(const QString& path) {
    // Only the directory and the first bytes of each entry are read here.
    const InputFile archive(LocalPath(path));
    const std::vector<ArchiveEntry> summary = ReadArchiveSummary(archive);
    std::vector<ListedEntry> listed;
    for (std::size_t i = 0; i < summary.size(); ++i) {
        if (!summary[i].ipl_header) continue;
        const std::string& name = summary[i].entry.name;
        listed.push_back({QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                          summary[i].ipl_header->noii, summary[i].ipl_header->nopc, i});
    }
    if (listed.empty()) {
        ShowNotice(QString::fromLatin1(kNoBinaryIplInArchiveMessage), RunMessageBox);
        return;
    }
    const QFileInfo file(path);
    ArchiveEntryChooser chooser(file.fileName(), listed, language_, this);
    if (!RunEntryChooser(chooser) || !chooser.Chosen()) return;
    const img::Entry& entry = summary[*chooser.Chosen()].entry;
    std::string bytes = ReadEntry(archive, entry);
    const QString name = QString::fromLatin1(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
    ShowListingOf(std::move(bytes), LocalPath(path), EntrySource(path, name));
    // Save offers the entry's name, as the companion names its listing; the
    // Converter's save has nothing to do with it.
    save_name_ = name;
    save_folder_ = file.absolutePath();
}

void TForm1::ShowListingOf(std::string bytes, const std::string& listed_from, const MapSource& map_source,
                           bool edited) {
    // Filled apart from the lists and then shown, so a rejected file leaves
    // the lists as they were, down to their selection and scroll place, and
    // one that fails partway shows the lines made before.
    Lines header;
    Lines listing;
    const auto show = [&] {
        // Findings name records of the file they were made for; over
        // another file's lines they would point at the wrong ones.
        const bool another_file = listed_from != listed_from_ || bytes != ListedBytes;
        if (another_file) CloseFindings();
        const int top = ListBox2->verticalScrollBar()->value();
        HeaderLines->Replace(std::move(header));
        ListingLines->Replace(std::move(listing));
        // A newly listed file starts at its top, not where the last one was;
        // an edited one stays where it was.
        if (edited)
            ListBox2->verticalScrollBar()->setValue(top);
        else if (another_file)
            ListBox2->scrollToTop();
        listed_from_ = listed_from;
        save_name_.clear();
        save_folder_.clear();
        map_source_ = map_source;
        ShowOnMap(AsBytes(bytes));
        ListedBytes = std::move(bytes);
        LODVerweisePruefen1->setEnabled(true);
    };
    ListingOptions options;
    options.model_names = ModelNames;
    BinaryVerdict verdict;
    try {
        verdict = BinaryToListing(AsBytes(bytes), header, listing, options);
    } catch (...) {
        show();
        throw;
    }
    if (verdict == BinaryVerdict::Rejected) throw Error(kNotBinaryIplMessage, ErrorKind::NotBinaryIpl);
    show();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (DroppedFile(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const std::optional<QString> path = DroppedFile(event->mimeData());
    if (!path) return;
    event->acceptProposedAction();
    if (IsImgArchive(*path))
        OpenArchive(*path);
    else
        OpenFile(*path);
}

void TForm1::Speichern1Click(QObject* /*Sender*/) {
    Run([this] {
        const std::optional<QString> path =
            save_name_.isEmpty() ? ChooseFile(*sd, RunFileDialog)
                                 : ChooseFileOffering(*sd, save_name_, save_folder_, RunFileDialog);
        if (!path) return;
        save_name_.clear();
        // The listing over the file it was read from would lose that file.
        if (!listed_from_.empty() && IsSameFile(LocalPath(*path), listed_from_))
            throw Error(kOutputIsInputMessage);
        // Every line of the listing, whatever is selected; never the header lines.
        WriteWholeFile(LocalPath(*path), JoinLines(ListingLines->lines()));
    });
}

void TForm1::ModellnamenausSpielordner1Click(QObject* /*Sender*/) {
    Run([this] {
        if (folder_read_ && !folder_read_->Ended()) {
            // A read already going: its box comes forward. One already
            // cancelled ends within a tenth of a second: wait for it.
            if (!folder_read_->Stopping()) {
                if (QWidget* box = folder_read_->Box(); box && box->isVisible()) {
                    box->raise();
                    box->activateWindow();
                }
                return;
            }
            folder_read_->Finish();
        }
        // Another folder would drop the map's unsaved edits of this one.
        if (Map && !Map->MayDropEdits()) return;
        const std::optional<QString> folder = ChooseFile(*odGameFolder, RunFileDialog);
        if (!folder) return;
        // Read whole, off the window's thread: the names, and every other
        // IPL file for the map. Nothing changes until it is all in, so a
        // folder that fails (or Cancel) leaves the names, the listing, the
        // map and the status bar as they were.
        auto read = std::make_shared<ChosenGameFolder>();
        const QString chosen = *folder;
        folder_read_ = RunInBackground(
            this, CaptionedProgressBox(QStringLiteral("SpielordnerLesen1"), language_, ProgressUnit::Files),
            [read, path = LocalPath(chosen)](const WorkProgress& progress) {
                *read = ReadChosenGameFolder(path, progress);
            },
            [this, read, chosen](std::exception_ptr failure) {
                // Cancel is the user's own wish: no box, nothing changed,
                // even where the read had just finished when it came.
                if (IsCancelled(failure) || (folder_read_ && folder_read_->Stopping())) return;
                Run([&] {
                    if (failure) std::rethrow_exception(failure);
                    UseGameFolder(chosen, std::move(read->names), std::move(read->map), std::move(read->loaded),
                                  std::move(read->for_edits));
                });
            });
    });
}

bool TForm1::ReadingGameFolder() const { return folder_read_ && !folder_read_->Ended(); }

void TForm1::UseGameFolder(const QString& folder, std::vector<std::string> names, std::shared_ptr<MapFolder> map,
                           std::shared_ptr<const LoadedGameFolder> loaded,
                           std::unique_ptr<game::LoadedFolder> for_edits) {
    ModelNames = std::move(names);
    GameFolder = QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath()));
    map->folder = GameFolder.toStdString();
    MapGameFolder = std::move(map);
    LoadedFolder = std::move(loaded);
    FolderForEdits = std::move(for_edits);
    ShowGameFolder(language_);
    ShowGameFolderOnMap();
    if (ListedBytes.empty()) return;
    // The same listing with names: Save still offers what it offered.
    const QString save_name = save_name_;
    const QString save_folder = save_folder_;
    ShowListingOf(ListedBytes, std::string(listed_from_), MapSource(map_source_));
    save_name_ = save_name;
    save_folder_ = save_folder;
}

void TForm1::ShowGameFolder(MenuLanguage language) {
    if (GameFolder.isEmpty()) return;
    if (!GameFolderPanel) {
        GameFolderPanel = new QLabel(StatusBar1);
        GameFolderPanel->setObjectName(QStringLiteral("GameFolderPanel"));
        // Cut to the bar rather than widening it; the whole path is the tip.
        GameFolderPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        StatusBar1->addWidget(GameFolderPanel, 1);
    }
    const QString text = MenuCaptionOf(QStringLiteral("ModellnamenAus1"), language);
    QString tip = GameFolder;
    QString note;
    // Names read in part: the files whose names are missing, in the tip.
    if (MapGameFolder && !MapGameFolder->unread_names.empty()) {
        note = MapText(MapTextId::NamesInPart, language, static_cast<long long>(MapGameFolder->unread_names.size()));
        for (const std::string& unread : MapGameFolder->unread_names) tip += QLatin1Char('\n') + QString::fromStdString(unread);
    }
    GameFolderPanel->setText(text.arg(GameFolder) + (note.isEmpty() ? QString() : QStringLiteral("; ") + note));
    GameFolderPanel->setToolTip(tip);
}

void TForm1::Beenden1Click(QObject* /*Sender*/) {
    Run([this] { close(); });
}

void TForm1::Englisch1Click(QObject* /*Sender*/) {
    Run([this] {
        Englisch1->setChecked(true);
        Deutsch1->setChecked(false);
        ShowCaptions(MenuLanguage::English);
    });
}

void TForm1::Deutsch1Click(QObject* /*Sender*/) {
    Run([this] {
        Deutsch1->setChecked(true);
        Englisch1->setChecked(false);
        ShowCaptions(MenuLanguage::German);
    });
}

void TForm1::Karte1Click(QObject* /*Sender*/) {
    Run([this] {
        if (Map) {
            Map->raise();
            Map->activateWindow();
            return;
        }
        Map = new TMapForm(ListBox2, language_);
        Map->setAttribute(Qt::WA_DeleteOnClose);
        connect(Map, &TMapForm::OpenFileEdited, this, [this](MapBytes bytes) { ShowEditedFile(bytes); });
        PlaceBeside(*Map, *this);
        Map->show();
        ShowGameFolderOnMap();
        // The bytes the listing shows, whatever the file on disk holds now.
        if (!ListedBytes.empty()) ShowOnMap(AsBytes(ListedBytes));
    });
}

void TForm1::LODVerweisePruefen1Click(QObject* /*Sender*/) {
    if (ListedBytes.empty()) return;
    OpenFileCheck request{map_source_.name.toStdString(), ListedBytes, LocalPath(map_source_.folder),
                          GameFolder.isEmpty() ? std::string() : LocalPath(GameFolder)};
    // The folder as the map's edits left it, before they are saved.
    if (Map && !GameFolder.isEmpty()) request.edited = Map->EditedFiles();
    auto findings = std::make_shared<std::vector<check::Finding>>();
    const std::string open_name = request.name;
    // The whole game folder may be read: off the window's thread.
    LODVerweisePruefen1->setEnabled(false);
    RunInBackground(
        this, CaptionedProgressBox(QStringLiteral("LODPruefung1"), language_, ProgressUnit::Files),
        [request = std::move(request), findings](const WorkProgress& progress) {
            *findings = CheckOpenFile(request, progress);
        },
        [this, findings, open_name](std::exception_ptr failure) {
            LODVerweisePruefen1->setEnabled(true);
            if (IsCancelled(failure) || closing_) return;
            Run([&] {
                if (failure) std::rethrow_exception(failure);
                CloseFindings();
                auto* window = new TFindingsForm(std::move(*findings), open_name, ListBox2, language_, this);
                window->setAttribute(Qt::WA_DeleteOnClose);
                Findings = window;
                PlaceBeside(*window, *this);
                window->show();
            });
        });
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The map's unsaved edits first: its question may keep the program open,
    // or save them and then close it.
    if (Map) {
        const QPointer<TForm1> self = this;
        Map->CloseThen([self] {
            if (self) QTimer::singleShot(0, self, [self] { self->close(); });
        });
        if (!Map->close()) {
            if (!Map->Saving()) Map->CloseThen(nullptr);
            event->ignore();
            return;
        }
    }
    // Work under way stops as its Cancel stops it, and is waited for, so
    // nothing it wrote (a new archive's temporary file) outlives the program.
    // Work that had just ended when the close came ends silently too.
    {
        const QScopedValueRollback closing(closing_, true);
        FinishWorkOf(this);
    }
    CloseFindings();
    QMainWindow::closeEvent(event);
}

void TForm1::CloseFindings() {
    if (!Findings) return;
    Findings->close();
    // Gone for the window from now, though deleted only by the event loop.
    Findings = nullptr;
}

void TForm1::ShowGameFolderOnMap() {
    if (!Map) return;
    if (MapGameFolder) Map->ShowGameFolder(MapGameFolder);
    Map->EditGameFolder(LoadedFolder, GameFolder, std::move(FolderForEdits));
}

void TForm1::ShowEditedFile(MapBytes bytes) {
    std::string edited(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (edited == ListedBytes) return;
    Run([&] {
        // Save still offers what it offered.
        const QString save_name = save_name_;
        const QString save_folder = save_folder_;
        ShowListingOf(std::move(edited), std::string(listed_from_), MapSource(map_source_), true);
        save_name_ = save_name;
        save_folder_ = save_folder;
    });
}

void TForm1::ShowOnMap(MapBytes bytes) {
    if (Map) Map->ShowFile(bytes, ListingLines->lines().size(), map_source_);
}

void TForm1::ShowCaptions(MenuLanguage language) {
    language_ = language;
    ShowGameFolder(language);
    if (Map) Map->ShowCaptions(language);
    // An access key depends on the captions beside it, so each level of the
    // menu gets its captions and then its keys anew.
    const QList<QAction*> levels[] = {menuBar()->actions(), Datei1->actions(), Extra1->actions(),
                                      Sprache1->actions(), Hilfe1->actions()};
    for (const QList<QAction*>& siblings : levels) {
        QStringList captions;
        for (const QAction* item : siblings) captions << MenuCaptionOf(ItemName(*item), language);
        const QStringList marked = WithAccessKeys(captions);
        for (qsizetype i = 0; i < siblings.size(); ++i) siblings[i]->setText(marked[i]);
    }
}

int RunVelmora(QApplication& application) {
    // QApplication has just taken the user's locale; number texts must not.
    std::setlocale(LC_NUMERIC, "C");
    application.setWindowIcon(ProgramIcon());
    // Lets the desktop match the windows to the installed velmora.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));

    TForm1 Form1;
    TForm2 Form2;
    Form1.SetConvertingWindow(&Form2);
    Form1.show();
    // "velmora FILE" opens FILE as Open would, once the window is up.
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() > 1) {
        const QString file = arguments.at(1);
        QTimer::singleShot(0, &Form1, [&Form1, file] { Form1.OpenFile(file); });
    }
    return application.exec();
}

}  // namespace velmora
