/*
 * Builds the map window and keeps the map view, the area list, the listing's selection and the
 * status texts in step. A new file goes through ShowFile, which reads its points, finds the LOD
 * targets its name points to, hands both to Map1 and refills the areas and captions; a new game
 * folder repeats the LOD search and the area list. Selections travel both ways between listing and
 * map, with syncing_ stopping the echo. ShowCaptions ends in ShowStatus, which rebuilds the panels
 * from Map1, gestures_, folder_ and lods_text_, so state has to be set before either is called.
 */
#include "MapForm.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "AccessKeys.h"
#include "MapEditGestures.h"
#include "MapEditMenu.h"
#include "MapEditSession.h"
#include "MapEditStatus.h"
#include "desk/map_lod_targets.h"
#include "desk/map_points.h"
#include "MapTexts.h"
#include "MapView.h"
#include "ProgramIcon.h"
#include "WindowPlace.h"
#include "check/stream_name.h"
#include "io/archive_file.h"
#include "io/file_bytes.h"
#include "io/file_io.h"
#include "io/game_path.h"
#include "io/input_file.h"
#include "ipl/binary_format.h"
#include "ipl/error.h"

namespace velmora {

namespace {

// A binary IPL named as the text IPL is: its bytes read as text would make
// every LOD point nowhere.
bool IsBinaryIpl(std::string_view bytes) {
    // The size is tested first, so that memcmp never reads past the end of a short or empty file.
    return bytes.size() >= kMagic.size() && std::memcmp(bytes.data(), kMagic.data(), kMagic.size()) == 0;
}

// The file in `folder` whose name is `name`, ignoring case as the game
// does, by the folder reader's own rule.
std::optional<QString> FindIgnoringCase(const QString& folder, const std::string& name) {
    // ShowNothing leaves the source folder empty; that counts as "not found" and no empty path is
    // searched.
    if (folder.isEmpty()) return std::nullopt;
    const std::optional<std::string> found = FindInFolder(LocalPath(folder), name);
    if (!found) return std::nullopt;
    // The path comes back as file system bytes, so it is decoded as a file name and not simply
    // taken as UTF-8.
    return QFile::decodeName(QByteArray::fromStdString(*found));
}

// A text that gives way: it asks for its whole width but takes less, cut
// with "…", so a long file name or a German text never widens the window
// past the screen; the whole text is its tooltip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    QSize minimumSizeHint() const override {
        QSize size = QLabel::minimumSizeHint();
        // The lower bound is about four wide letters and the ellipsis; std::min lets a text
        // shorter than that keep its own smaller width.
        size.setWidth(std::min(size.width(), fontMetrics().horizontalAdvance(QStringLiteral("MMMM…"))));
        return size;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect room = contentsRect();
        painter.setPen(palette().color(foregroundRole()));
        // Only the drawing is cut: text() stays whole, which ListingSelectionChanged relies on
        // when it appends to a panel. contentsRect leaves out the margins AddPanel sets.
        painter.drawText(room, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, room.width()));
    }
};

// A permanent panel is a plain label at the bar's right end and is never cut; the others are
// elided labels that divide the remaining width equally.
QLabel* AddPanel(QStatusBar* bar, const char* name, bool permanent) {
    QLabel* label = permanent ? new QLabel(bar) : new ElidedLabel(bar);
    label->setContentsMargins(4, 0, 8, 0);
    label->setObjectName(QString::fromLatin1(name));
    if (permanent)
        bar->addPermanentWidget(label);
    else
        bar->addWidget(label, 1);  // the panels share the width
    return label;
}

// An empty text hides the panel, so it takes no room in the bar. The tooltip is overwritten on
// each call; a caller wanting a different one must set it afterwards.
void SetPanel(QLabel* label, const QString& text) {
    label->setText(text);
    label->setToolTip(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

// The folder is made absolute here, so a relative path still points to the same place if the
// working directory changes later. For example "/maps/a.ipl" gives the name "a.ipl" and the folder
// "/maps".
MapSource FileSource(const QString& path) {
    const QFileInfo file(path);
    return {file.fileName(), file.absolutePath()};
}

// The folder is the one that holds the archive, so FindLods's search on disk looks beside the
// archive and not inside it.
MapSource EntrySource(const QString& archive_path, const QString& entry_name) {
    return {entry_name, QFileInfo(archive_path).absolutePath()};
}

// Example: on a screen 1920 wide, a main window framed from x 100 to 1115 with a client width of
// 1000 has a frame of 16. The right side then has 1919 - 1115 - 16 = 788 pixels, the left 100 - 0
// - 16 = 84. 788 is at least 400, so a map 640 wide keeps its width and goes to x 1116.
void PlaceBeside(QWidget& map, const QWidget& main) {
    const QRect outer = main.frameGeometry();
    const QRect screen = main.screen() ? main.screen()->availableGeometry() : outer;
    // Both side borders together, measured on the main window because the map, not yet shown, has
    // no frame to measure.
    const int frame = outer.width() - main.width();
    const int right_room = screen.right() - outer.right() - frame;
    const int left_room = outer.left() - screen.left() - frame;
    const int room = std::max(right_room, left_room);
    if (room >= 400) {
        map.resize(std::min(room, map.width()), std::min(map.height(), screen.height() - 40));
        // QRect::right() is the last pixel inside, hence the + 1 on the right. With equal room on
        // both sides the right one wins.
        PlaceFrameAt(map, right_room >= left_room ? QPoint(outer.right() + 1, outer.top())
                                                  : QPoint(outer.left() - map.width() - frame, outer.top()));
    } else {
        // The map keeps its size here. std::max holds its left edge on the screen even if it is
        // wider than the screen.
        PlaceFrameAt(map, QPoint(std::max(screen.left(), screen.right() - map.width() - frame), outer.top()));
    }
}

TMapForm::TMapForm(QListView* listing, MenuLanguage language) : listing_(listing), language_(language) {
    setObjectName(QStringLiteral("MapForm"));
    setWindowIcon(ProgramIcon());
    // Closing the map never ends the program; the main window does.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The order matters: BuildClient creates Map1 and gestures_, which the connections below use,
    // and the menus and panels must exist before ShowNothing fills in their texts.
    BuildClient();
    BuildStatusBar();
    BuildMenus();

    // activated is emitted for the user's choice only, so FillAreas can refill the list and set
    // its index without switching the map's area.
    connect(Bereiche1, &QComboBox::activated, this, [this](int index) {
        Map1->ShowArea(Bereiche1->itemData(index).toInt());
        ShowStatus();
    });
    connect(Map1, &MapView::PointerMoved, this, [this](std::optional<QPointF> world) { ShowPointer(world); });
    // gestures_ hears of the pick first, because MapSelectionChosen ends in ShowStatus, which
    // reads its folder selection.
    connect(Map1, &MapView::SelectionChosen, this, [this] {
        gestures_->PickedOnView();
        MapSelectionChosen();
    });
    connect(gestures_, &MapEditGestures::FolderSelectionChanged, this, [this] {
        Map1->SetFolderSelected(!gestures_->FolderSelection().empty());
        ShowStatus();
    });
    // A top-down view gives no height, so the third part of the move is 0.
    connect(gestures_, &MapEditGestures::MoveBy, this, [this](double x, double y) { edit_menu_->MoveBy({x, y, 0}); });
    // The connection holds for the selection model the list has now. Qt gives a view a new one in
    // setModel, so the listing needs its model before this window is constructed.
    if (listing_ && listing_->selectionModel()) {
        connect(listing_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                [this] { ListingSelectionChanged(); });
    }

    resize(640, 560);
    Map1->setFocus();
    ShowEditState();
    ShowNothing();
}

void TMapForm::BuildClient() {
    auto* client = new QWidget(this);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* row = new QHBoxLayout();
    row->setContentsMargins(6, 3, 6, 3);
    BereichLabel1 = new QLabel(client);
    BereichLabel1->setObjectName(QStringLiteral("KarteBereich1"));
    Bereiche1 = new QComboBox(client);
    Bereiche1->setObjectName(QStringLiteral("Bereiche1"));
    Bereiche1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // As the label's buddy, the list gets the focus when the access key that ShowCaptions puts in
    // the label is pressed.
    BereichLabel1->setBuddy(Bereiche1);
    row->addWidget(BereichLabel1);
    row->addWidget(Bereiche1);
    row->addSpacing(12);
    // What the file holds and where its LODs come from: above the map,
    // where a long file name has room.
    KarteInhalt1 = new ElidedLabel(client);
    KarteInhalt1->setObjectName(QStringLiteral("KarteInhalt1"));
    row->addWidget(KarteInhalt1, 1);
    row->addSpacing(12);
    KarteLods1 = new ElidedLabel(client);
    KarteLods1->setObjectName(QStringLiteral("KarteLods1"));
    // Stretch 2 against the content text's 1: the LOD text gets about two thirds of the spare
    // width.
    row->addWidget(KarteLods1, 2);
    column->addLayout(row);
    Map1 = new MapView(client);
    Map1->setObjectName(QStringLiteral("Map1"));
    gestures_ = new MapEditGestures(*Map1);
    column->addWidget(Map1, 1);
    setCentralWidget(client);
}

void TMapForm::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("KarteStatus1"));
    KarteAuswahl1 = AddPanel(bar, "KarteAuswahl1", false);
    KarteBearbeitung1 = AddPanel(bar, "KarteBearbeitung1", false);
    KarteVerborgen1 = AddPanel(bar, "KarteVerborgen1", false);
    KarteOhnePosition1 = AddPanel(bar, "KarteOhnePosition1", false);
    KarteSpielordner1 = AddPanel(bar, "KarteSpielordner1", false);
    KartePosition1 = AddPanel(bar, "KartePosition1", true);
    // Room for long coordinates is reserved at once, so the other panels do not shift as the
    // numbers change or vanish.
    KartePosition1->setMinimumWidth(KartePosition1->fontMetrics().horizontalAdvance(QStringLiteral("X -00000.0  Y -00000.0")));
}

// Menus and items are created without text. Their object names are the keys by which ShowCaptions
// finds the captions, so renaming one here also changes which caption is looked up.
void TMapForm::BuildMenus() {
    QMenuBar* menu = menuBar();
    menu->setObjectName(QStringLiteral("KarteMenu1"));
    const auto add_menu = [&](const char* name) {
        auto* m = menu->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    const auto add_item = [&](QMenu* m, const char* name) {
        QAction* action = m->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    KarteDatei1 = add_menu("KarteDatei1");
    KarteAenderungenSpeichern1 = add_item(KarteDatei1, "KarteAenderungenSpeichern1");
    KarteAlsPNG1 = add_item(KarteDatei1, "KarteAlsPNG1");
    KarteSchliessen1 = add_item(KarteDatei1, "KarteSchliessen1");
    edit_menu_ = new MapEditMenu(*this, language_);
    // A callback and not a copy: the edit menu gets the selection as it is at the moment it asks.
    edit_menu_->SetSelection([this] { return SelectedInstances(); });
    BuildClipboardItems();
    KarteAnsicht1 = add_menu("KarteAnsicht1");
    KarteEinpassen1 = add_item(KarteAnsicht1, "KarteEinpassen1");
    connect(KarteAenderungenSpeichern1, &QAction::triggered, this,
            [this] { KarteAenderungenSpeichern1Click(KarteAenderungenSpeichern1); });
    connect(KarteAlsPNG1, &QAction::triggered, this, [this] { KarteAlsPNG1Click(KarteAlsPNG1); });
    connect(KarteSchliessen1, &QAction::triggered, this, [this] { KarteSchliessen1Click(KarteSchliessen1); });
    connect(KarteEinpassen1, &QAction::triggered, this, [this] { KarteEinpassen1Click(KarteEinpassen1); });
    connect(edit_menu_, &MapEditMenu::Changed, this, [this] { Edited(); });

    pngDialog = new QFileDialog(this);
    pngDialog->setObjectName(QStringLiteral("pngDialog"));
    pngDialog->setAcceptMode(QFileDialog::AcceptSave);
    pngDialog->setFileMode(QFileDialog::AnyFile);
    pngDialog->setNameFilter(QStringLiteral("PNG (*.png)"));
    pngDialog->setDefaultSuffix(QStringLiteral("png"));
    pngDialog->setOption(QFileDialog::DontConfirmOverwrite);
}

TMapForm::~TMapForm() = default;

// RunMessageBox is read at each call, so a runner replaced after construction is used from the
// next command on.
void TMapForm::Run(const std::function<void()>& command) { RunCommand(command, RunMessageBox); }

// folder_ is kept, so a chosen game folder is still drawn with no file open. lods_text_ must be
// cleared too, or the LOD panel would go on speaking of the previous file.
void TMapForm::ShowNothing() {
    file_name_.clear();
    source_folder_.clear();
    lods_text_ = nullptr;
    Map1->SetPoints(MapPoints{}, std::nullopt, QString(), QString());
    Map1->SetFolder(folder_, {});
    FillAreas();
    ShowCaptions(language_);
}

void TMapForm::ShowGameFolder(std::shared_ptr<const MapFolder> folder) {
    folder_ = std::move(folder);
    Map1->SetFolder(folder_, file_name_.toStdString());
    // The LODs of the open file are looked up again, since the new folder may hold its text IPL or
    // the old one may have supplied it.
    if (!file_name_.isEmpty()) {
        QString lod_name;
        std::optional<std::vector<LodTarget>> lods = FindLods(lod_name);
        Map1->SetLods(std::move(lods), lod_name);
    }
    FillAreas();
    ShowStatus();
}

// Without a linked name, lod_name stays untouched and the panel is empty. Otherwise lod_name is
// the name searched for, replaced by the real spelling once found, even if the file then proves
// binary or unreadable.
std::optional<std::vector<LodTarget>> TMapForm::FindLods(QString& lod_name) {
    lods_text_ = nullptr;
    const std::optional<std::string> linked = check::LinkedTextIplName(file_name_.toStdString());
    if (!linked) return std::nullopt;
    lod_name = QString::fromStdString(*linked);
    if (folder_) {
        if (const MapFolder::TextIpl* text = folder_->TextIplNamed(*linked)) {
            lod_name = QString::fromStdString(text->name);
            const QString place = QString::fromStdString(text->place);
            // The text is kept as a function of the language, so ShowCaptions can switch languages
            // without a new search. It captures a copy of the place, not the pointer, because
            // folder_ may be replaced while the text is still in use.
            lods_text_ = [place](MenuLanguage l) { return MapText(MapTextId::LodsFrom, l, place); };
            return text->lods;
        }
    }
    const std::optional<QString> found = FindIgnoringCase(source_folder_, *linked);
    if (!found) {
        // The message depends on whether a game folder was searched as well, or only the file's
        // own folder.
        const MapTextId missing = folder_ ? MapTextId::LodsMissingInFolder : MapTextId::LodsMissing;
        lods_text_ = [missing, lod_name](MenuLanguage l) { return MapText(missing, l, lod_name); };
        return std::nullopt;
    }
    try {
        const std::string text = ReadWholeFile(LocalPath(*found));
        lod_name = QFileInfo(*found).fileName();
        if (IsBinaryIpl(text)) {
            lods_text_ = [lod_name](MenuLanguage l) { return MapText(MapTextId::LodsBinary, l, lod_name); };
            return std::nullopt;
        }
        std::vector<LodTarget> lods = ReadLodTargets(text);
        lods_text_ = [lod_name](MenuLanguage l) { return MapText(MapTextId::LodsFrom, l, lod_name); };
        return lods;
    } catch (const Error& error) {
        // A text IPL that cannot be read costs only the LODs: the reason goes to the panel, in the
        // same words for every language, and the caller still shows the points.
        const QString reason = MessageText(error.what());
        lods_text_ = [reason](MenuLanguage) { return reason; };
        return std::nullopt;
    }
}

void TMapForm::ShowFile(MapBytes bytes, std::size_t listing_rows, const MapSource& source) {
    // Reading comes before any member changes, so if it throws, the earlier file's name and points
    // remain together.
    MapPoints points = ReadMapPoints(bytes, listing_rows);
    file_name_ = source.name;
    source_folder_ = source.folder;
    // A stream IPL's LODs name the instances of its text IPL.
    QString lod_name;
    std::optional<std::vector<LodTarget>> lods = FindLods(lod_name);
    // Centre, scale and area have to be taken before SetPoints, which replaces the view they
    // describe.
    const QPointF centre = Map1->Centre();
    const double scale = Map1->Scale();
    const int area = Map1->ShownArea();
    Map1->SetPoints(std::move(points), std::move(lods), file_name_, lod_name);
    if (keep_view_) {
        // Shown again after an edit: where the user was looking.
        Map1->ShowArea(area);
        Map1->CentreOn(centre);
        // ZoomBy takes a factor, not a scale: if the old scale was 2 and the new one is 0.5, the
        // factor is 4. Anchoring it at the middle of the widget keeps the centre just restored in
        // place.
        Map1->ZoomBy(scale / Map1->Scale(), QPointF(Map1->width() / 2.0, Map1->height() / 2.0));
    }
    Map1->SetFolder(folder_, file_name_.toStdString());
    FillAreas();
    FindOpenInFolder();
    ShowCaptions(language_);
}

// Example: a file with areas 0 and 3 over a folder with 0, 1 and 7 lists 0, 1, 3, 7 and then all
// areas. Each entry carries its area number as data; its text is only for display.
void TMapForm::FillAreas() {
    Bereiche1->clear();
    const std::vector<int>& areas = Map1->Points().areas;
    // Area 0, the outside world, is shown first even where no instance uses it.
    std::vector<int> listed = areas;
    // The game folder's areas too: its interiors can be looked at without a file.
    if (const MapFolder* folder = Map1->Folder()) {
        listed.insert(listed.end(), folder->points.areas.begin(), folder->points.areas.end());
        // std::unique drops equal neighbours only, so the joined list must be sorted first.
        std::sort(listed.begin(), listed.end());
        listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    }
    if (std::find(listed.begin(), listed.end(), 0) == listed.end()) listed.insert(listed.begin(), 0);
    for (const int area : listed) Bereiche1->addItem(MapText(MapTextId::Area, language_, area), area);
    // -1 stands for all areas: it reaches Map1->ShowArea as it is, and ShowCaptions knows the
    // entry by its negative number.
    Bereiche1->addItem(MapText(MapTextId::AllAreas, language_), -1);
    // findData gives -1 when the shown area is not in the list; the first entry is then selected.
    const int shown = Bereiche1->findData(Map1->ShownArea());
    Bereiche1->setCurrentIndex(shown < 0 ? 0 : shown);
}

void TMapForm::ShowCaptions(MenuLanguage language) {
    language_ = language;
    Map1->SetLanguage(language);
    const QString title = MapText(MapTextId::Title, language);
    setWindowTitle(TitleMarked(file_name_.isEmpty() ? title : title + QStringLiteral(" - ") + file_name_, session_.get()));
    edit_menu_->ShowCaptions(language);
    ShowClipboardCaptions();
    KarteAenderungenSpeichern1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));

    // Access keys need to differ only among entries seen together, so each menu level is marked as
    // a list of its own.
    const QList<QAction*> levels[] = {menuBar()->actions(), KarteDatei1->actions(), KarteAnsicht1->actions()};
    for (const QList<QAction*>& siblings : levels) {
        QStringList captions;
        for (const QAction* item : siblings) {
            // The action that opens a submenu carries no name of its own; add_menu set it on the
            // QMenu.
            const QString name = item->menu() ? item->menu()->objectName() : item->objectName();
            captions << MenuCaptionOf(name, language);
        }
        const QStringList marked = WithAccessKeys(captions);
        for (qsizetype i = 0; i < siblings.size(); ++i) siblings[i]->setText(marked[i]);
    }
    // The area list's label takes a key the menu bar leaves free.
    QStringList beside;
    // Each entry of the menu bar must be a submenu: item->menu() is used here without a test.
    for (const QAction* item : menuBar()->actions()) beside << MenuCaptionOf(item->menu()->objectName(), language);
    beside << MenuCaptionOf(QStringLiteral("KarteBereich1"), language);
    // The menu captions are in the list only to claim their keys. The label was added last, so
    // last() is its marked text.
    BereichLabel1->setText(WithAccessKeys(beside).last() + QStringLiteral(":"));

    // Entries are renamed in place, not refilled, which keeps the current choice.
    for (int i = 0; i < Bereiche1->count(); ++i) {
        const int area = Bereiche1->itemData(i).toInt();
        Bereiche1->setItemText(i, area < 0 ? MapText(MapTextId::AllAreas, language)
                                           : MapText(MapTextId::Area, language, area));
    }
    ShowStatus();
}

// Rebuilds the panels from the current state, with nothing carried over from the last call, so it
// can follow any change. Texts added by a caller, such as the area note in
// ListingSelectionChanged, are lost on the next call.
void TMapForm::ShowStatus() {
    const MapPoints& points = Map1->Points();
    const auto text = [&](MapTextId id, std::size_t count) {
        return MapText(id, language_, static_cast<long long>(count));
    };
    QString content = points.instances == 0 ? text(MapTextId::NoInstances, 0) : text(MapTextId::Instances, points.instances);
    if (points.cars > 0) content += QStringLiteral(", ") + text(MapTextId::Cars, points.cars);
    SetPanel(KarteInhalt1, content);
    const std::size_t selected = Map1->Selection().size();
    // Editing, it says which instances of the folder an edit would change.
    const std::vector<edit::InstanceRef> instances = selected || !gestures_->FolderSelection().empty()
                                                          ? SelectedInstances()
                                                          : std::vector<edit::InstanceRef>();
    // The folder's instances are named when there are any; otherwise the panel falls back to the
    // plain count of selected points, or hides at zero.
    if (!instances.empty())
        SetPanel(KarteAuswahl1, SelectionText(instances.size(), FilesOf(instances), language_));
    else
        SetPanel(KarteAuswahl1, selected ? text(MapTextId::Selected, selected) : QString());
    SetPanel(KarteBearbeitung1, EditText());
    SetPanel(KarteVerborgen1, Map1->HiddenCount() ? text(MapTextId::Hidden, Map1->HiddenCount()) : QString());
    QStringList unplaced;
    if (points.no_position_instances)
        unplaced << text(MapTextId::NoPositionInstances, points.no_position_instances);
    if (points.no_position_cars) unplaced << text(MapTextId::NoPositionCars, points.no_position_cars);
    if (Map1->FarCount()) unplaced << text(MapTextId::Far, Map1->FarCount());
    SetPanel(KarteOhnePosition1, unplaced.join(QStringLiteral(", ")));
    QString lods = lods_text_ ? lods_text_(language_) : QString();
    if (Map1->BrokenLinkCount())
        lods += QStringLiteral(", ") + text(MapTextId::LodsBroken, Map1->BrokenLinkCount());
    SetPanel(KarteLods1, lods);
    QString beneath = folder_ ? text(MapTextId::FolderBeneath, Map1->FaintCount()) : QString();
    QString tip = folder_ ? QString::fromStdString(folder_->folder) : QString();
    // A folder read in part: a note, and which files in the tip.
    if (folder_ && !folder_->unread_names.empty()) {
        beneath += QStringLiteral("; ") + text(MapTextId::NamesInPart, folder_->unread_names.size());
        for (const std::string& unread : folder_->unread_names) tip += QLatin1Char('\n') + QString::fromStdString(unread);
    }
    SetPanel(KarteSpielordner1, beneath);
    // This must follow SetPanel, which has just made the panel's text its tooltip.
    KarteSpielordner1->setToolTip(tip);
}

// One decimal each: (12.34, -5) reads "X 12.3  Y -5.0". With no position the text is emptied by
// setText and not by SetPanel, so the panel stays visible and keeps its reserved width.
void TMapForm::ShowPointer(std::optional<QPointF> world) {
    KartePosition1->setText(world ? QStringLiteral("X %1  Y %2")
                                        .arg(world->x(), 0, 'f', 1)
                                        .arg(world->y(), 0, 'f', 1)
                                  : QString());
}

void TMapForm::ListingSelectionChanged() {
    // While MapSelectionChosen writes to the listing, its change signal lands here; going on would
    // send the map's own selection back to it.
    if (syncing_ || !listing_) return;
    const MapPoints& points = Map1->Points();
    std::vector<std::uint32_t> selected;
    for (const QItemSelectionRange& range : listing_->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            // A negative result means the line has no point on the map; it is passed over.
            const std::ptrdiff_t point = points.PointOfRow(static_cast<std::size_t>(row));
            if (point >= 0) selected.push_back(static_cast<std::uint32_t>(point));
        }
    }
    // Ranges may come in any order, so the points are sorted, and std::unique can then drop
    // repeated ones.
    std::sort(selected.begin(), selected.end());
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    // Remembered before SetSelection, which may move the map to another area.
    const int area = Map1->ShownArea();
    Map1->SetSelection(std::move(selected), true);
    ShowStatus();
    if (Map1->ShownArea() != area) {
        // The area shown hid the selection: the map went to its area.
        FillAreas();
        // This is added to the text ShowStatus has just written, so it has to come after that
        // call.
        SetPanel(KarteAuswahl1, KarteAuswahl1->text() + QStringLiteral(", ") +
                                    MapText(MapTextId::SelectedInArea, language_, Map1->ShownArea()));
    }
}

void TMapForm::MapSelectionChosen() {
    if (listing_ && listing_->model()) {
        const MapPoints& points = Map1->Points();
        QAbstractItemModel* model = listing_->model();
        // Neighbouring lines as one range each, so a rectangle of a million
        // points is a handful of ranges.
        QItemSelection selection;
        // The run of lines being gathered, -1 for none yet. Points on rows 4, 5, 6 and 9 give two
        // ranges: 4 to 6, closed when 9 arrives, and 9 alone, closed after the loop.
        int first = -1, last = -1;
        const auto close_range = [&] {
            if (first >= 0) selection.select(model->index(first, 0), model->index(last, 0));
        };
        for (const std::uint32_t point : Map1->Selection()) {
            const int row = static_cast<int>(points.RowOf(point));
            // A row beyond the model has no valid index, so its point is left out of the listing's
            // selection.
            if (row >= model->rowCount()) continue;
            if (first >= 0 && row == last + 1) {
                last = row;
                continue;
            }
            close_range();
            first = last = row;
        }
        close_range();
        // Set until both the selection and the current line are in place, as
        // ListingSelectionChanged would otherwise answer the change.
        syncing_ = true;
        QItemSelectionModel* chosen = listing_->selectionModel();
        // The old selection is replaced, so an empty choice on the map clears the listing's.
        chosen->select(selection, QItemSelectionModel::ClearAndSelect);
        if (!selection.isEmpty()) {
            const QModelIndex top = selection.first().topLeft();
            // NoUpdate moves the current line without touching the selection just made.
            chosen->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
            listing_->scrollTo(top, QAbstractItemView::PositionAtCenter);
        }
        syncing_ = false;
    }
    ShowStatus();
}

void TMapForm::KarteAlsPNG1Click(QObject* /*Sender*/) {
    Run([this] {
        // A name is proposed only while the dialog has none, so an earlier choice is kept.
        // completeBaseName cuts at the last dot only: "a.b.ipl" becomes "a.b.png".
        if (!file_name_.isEmpty() && pngDialog->selectedFiles().value(0).isEmpty())
            pngDialog->selectFile(QFileInfo(file_name_).completeBaseName() + QStringLiteral(".png"));
        const std::optional<QString> path = ChooseFile(*pngDialog, RunFileDialog);
        if (!path) return;
        // What the map shows, at its size, written whole or not at all.
        const QImage image = Map1->grab().toImage();
        // The picture is encoded in memory first, so a failed encoding throws before the chosen
        // file is touched.
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) throw Error(kStreamWriteErrorMessage);
        WriteWholeFile(LocalPath(*path), std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
    });
}

void TMapForm::KarteSchliessen1Click(QObject* /*Sender*/) {
    // close() goes through closeEvent, so unsaved edits are asked about here just as with the
    // window's own close button.
    Run([this] { close(); });
}

void TMapForm::KarteEinpassen1Click(QObject* /*Sender*/) {
    Run([this] { Map1->Fit(); });
}

}  // namespace velmora
