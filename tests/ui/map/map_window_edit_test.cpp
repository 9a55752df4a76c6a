// Editing the game folder in the map window, driven through the main
// window as a user does: without a folder the map only shows; with one, a
// point clicked and deleted leaves the open file's listing and the map as
// edited, the title marked, Save writes the folder and says how many files,
// Undo and Redo go to the start and back, and closing the map or the
// program with edits unsaved asks once, each answer doing what it says.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QClipboard>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QProgressDialog>
#include <QTest>
#include <gtest/gtest.h>

#include "MapForm.h"
#include "MapView.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"
#include "../ui_fixture.h"

namespace velmora::test {
namespace {

using velmora::testing::StreamIpl;
using velmora::testing::Text;

// Builds a small game folder on disk, opens a copy of one of its stream IPLs in the main window,
// and edits the folder through the map window's menu items, keys and mouse. The fixture's helpers
// turn world coordinates into clicks and read back the panel texts, the listing and the files on
// disk. OpenMapOnFolder comes first in each test, because it sets the map and view pointers the
// other helpers use and replaces the map's message boxes with a recorder. Edits stay in memory
// until Save, so the tests compare three things: the view, the listing and the bytes on disk.
const std::string kLanText = Text({
    "inst",
    "4900, lodlan_a, 0, 10, 20, 0, 0, 0, 0, 1, -1",
    "4000, lan_a, 0, 50, 0, 0, 0, 0, 0, 1, -1",
    "end",
});
// Record 0 at x 10 uses LAn.ipl's line 0 as its LOD; record 1 at x 30 has none.
const std::string kStream = StreamIpl({{4000, 10.0f, 0}, {4000, 30.0f, -1}});

// The archive's lan_stream0.ipl holds the same bytes as the copy the tests open, so a deletion in
// the open file can be followed into gta3.img. LAn.ipl holds the lines that the stream records'
// LOD numbers count from 0.
velmora::testing::GameFolder SmallGame() {
    velmora::testing::GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", kLanText);
    velmora::testing::ImgBuilder img;
    img.Add("lan_stream0.ipl", kStream);
    // A record whose LOD is past LAn.ipl's two lines, at x -100.
    img.Add("lan_stream1.ipl", StreamIpl({{4000, -100.0f, 7}}));
    game.Add("models/gta3.img", img.Bytes());
    game.Add("models/gta_int.img", velmora::testing::ImgBuilder().Bytes());
    return game;
}

// Holds the window pointers and the recorded message boxes that the tests share with the helpers.
// Coordinates passed to the helpers are world units, not pixels.
class MapWindowEditTest : public UiTest {
protected:
    // Written anew for each test, since tests that save change these files.
    void SetUp() override { SmallGame().WriteTo(Local("game")); }

    std::filesystem::path Local(const QString& name) const { return std::filesystem::path(Path(name).toStdString()); }

    // The game folder chosen, the stream IPL's copy opened, the map open.
    void OpenMapOnFolder(bool with_folder = true) {
        // The answer is queued before the item is triggered, because the file dialog opens during
        // the trigger. The folder is read in the background, so the wait keeps the map from
        // opening before its data is there.
        if (with_folder) {
            Answer({Choose(Path("game"))});
            Trigger("ModellnamenausSpielordner1");
            ASSERT_TRUE(QTest::qWaitFor([this] { return !form1_->ReadingGameFolder(); }, 10000));
        }
        // The copy lies outside the game folder but bears the name of the archive's entry. That
        // shared name is what ties the open file to the folder.
        WriteBytes(Path("lan_stream0.ipl"), kStream);
        Answer({Choose(Path("lan_stream0.ipl"))});
        Trigger("ffnen1");
        ExpectAllAnswered();
        Trigger("Karte1");
        for (const ShownBox& box : boxes_) ADD_FAILURE() << box.text.toStdString();
        map_ = MapWindow();
        ASSERT_NE(map_, nullptr);
        view_ = map_->findChild<MapView*>(QStringLiteral("Map1"));
        ASSERT_NE(view_, nullptr);
        // A fixed size makes the scale and the pixel positions independent of the screen. Fit
        // comes after it because the scale follows from the size.
        view_->setFixedSize(400, 300);
        map_->adjustSize();
        view_->Fit();
        // The map's boxes: the closing question answered with `answer_`.
        map_->RunMessageBox = [this](QMessageBox& box) {
            // The text is recorded before a button is looked for, so a box is counted even if none
            // of its captions equals answer_. Captions are compared as shown, so the answer must
            // be in the window's current language.
            map_boxes_.push_back(box.text());
            for (QAbstractButton* button : box.buttons())
                if (button->text() == answer_) button->click();
        };
    }

    // The findings of Check LOD links, once its window is up.
    QStringList CheckLines() {
        // An earlier findings window is closed and waited out first. Otherwise the wait after the
        // trigger would be met at once by the old window and its old lines.
        if (QWidget* last = FindingsWindow()) last->close();
        EXPECT_TRUE(QTest::qWaitFor([] { return FindingsWindow() == nullptr; }, 2000));
        Trigger("LODVerweisePruefen1");
        EXPECT_TRUE(QTest::qWaitFor([] { return FindingsWindow() != nullptr; }, 10000));
        QStringList lines;
        // EXPECT does not leave the function, so a window that never came is caught here before it
        // is dereferenced, and the caller gets an empty list.
        if (!FindingsWindow()) return lines;
        const auto* list = FindingsWindow()->findChild<QListView*>(QStringLiteral("Befunde1"));
        for (int i = 0; list && i < list->model()->rowCount(); ++i) lines << list->model()->index(i, 0).data().toString();
        return lines;
    }

    // Finds the action by its object name, which stays the same when the language changes the
    // caption. A name that is not found is printed in the failure.
    QAction* MapItem(const char* name) const {
        auto* action = map_->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action;
    }

    // Returns an empty string for a hidden label, so a comparison with QString() means that the
    // panel shows nothing. Visibility is asked relative to the map, which does not depend on the
    // map itself being on the screen.
    QString Panel(const char* name) const {
        auto* label = map_->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label && label->isVisibleTo(map_) ? label->text() : QString();
    }

    // Goes through the view's current scale and centre, so it still hits after a pan or zoom.
    // Rounding to a whole pixel moves the click by at most half a pixel each way.
    void ClickPointAt(double x, double y = 0, Qt::KeyboardModifiers keys = {}) {
        QTest::mouseClick(view_, Qt::LeftButton, keys, view_->ToScreen(x, y).toPoint());
    }

    // The mouse over (x, 0), no button held.
    void PointTo(double x) {
        // The event is sent straight to the view and handled before the call returns. Paste then
        // takes this position as the place for the copies.
        const QPointF at = view_->ToScreen(x, 0);
        QMouseEvent move(QEvent::MouseMove, at, view_->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view_, &move);
    }

    // Deletes the open file's record 0 (and LAn.ipl's line 0, its LOD).
    void DeleteFirstRecord() {
        ClickPointAt(10);
        // Makes sure the click picked record 0 before anything is deleted. A missed click would
        // otherwise show up later as a puzzling difference in the files.
        ASSERT_EQ(view_->Selection(), std::vector<std::uint32_t>{0});
        MapItem("KarteLoeschen1")->trigger();
    }

    // Saving runs on after the trigger returns. If the map closes once its save is done, map_
    // turns null, and that ends the wait too; with no save running it returns at once.
    void WaitForSave() const {
        ASSERT_TRUE(QTest::qWaitFor([this] { return !map_ || !map_->Saving(); }, 10000));
    }

    // Read from disk at each call, so it shows what was really written and not what the window
    // holds.
    std::string LanText() const { return velmora::testing::ReadFile(Local("game") / "data/Maps/LA/LAn.ipl"); }
    std::string Archive() const { return velmora::testing::ReadFile(Local("game") / "models/gta3.img"); }

    // QPointer becomes null when Qt destroys the window, which the closing tests rely on while
    // they wait.
    QPointer<TMapForm> map_;
    QPointer<MapView> view_ = nullptr;
    // Caption of the button to press in the map's next box. Left empty by tests that expect no
    // question.
    QString answer_;
    // Grows with each box, so a test that counts boxes per step clears it in between.
    QStringList map_boxes_;
};

TEST_F(MapWindowEditTest, WithoutAGameFolderTheMapOnlyShowsAndSaysSo) {
    // The game folder is on disk but has not been chosen, so the map has nothing to write edits
    // to.
    OpenMapOnFolder(false);
    EXPECT_EQ(Panel("KarteBearbeitung1"),
              QStringLiteral("View only: choose a game folder to edit (Extra › Model names from game folder)"));
    for (const char* item : {"KarteLoeschen1", "KarteRueckgaengig1", "KarteAenderungenSpeichern1"})
        EXPECT_FALSE(MapItem(item)->isEnabled()) << item;
    ClickPointAt(10);
    // Qt ignores trigger() on a disabled action, so the listing must keep its six rows: inst, two
    // records, end, cars, end.
    MapItem("KarteLoeschen1")->trigger();
    EXPECT_EQ(Rows("ListBox2").size(), 6);
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - lan_stream0.ipl"));
}

TEST_F(MapWindowEditTest, DeleteSaveUndoAndRedoFollowedByTheListingTheTitleAndTheStatusBar) {
    OpenMapOnFolder();
    const QStringList listed = Rows("ListBox2");
    // inst, the two records, end, cars, end.
    ASSERT_EQ(listed.size(), 6);
    // Row 0 is the "inst" line, so record 0 is row 1. The expected listing is the old one without
    // that row.
    QStringList after_delete = listed;
    after_delete.removeAt(1);
    EXPECT_EQ(Panel("KarteBearbeitung1"), QString());
    ClickPointAt(10);
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected from 1 file"));
    MapItem("KarteLoeschen1")->trigger();

    // The open file as edited: the listing and the map show one record.
    EXPECT_EQ(Rows("ListBox2"), after_delete);
    EXPECT_EQ(view_->Points().instances, 1u);
    EXPECT_TRUE(view_->Selection().empty());
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("*Map - lan_stream0.ipl"));
    // The caption counts what was selected. The LOD that goes along with the record is not added
    // to the number.
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Undo: delete 1 instance"));
    // The LOD only it used went too: the folder's points beneath are one fewer.
    EXPECT_EQ(view_->Folder()->points.size(), 3u);
    // Nothing is written before Save.
    EXPECT_EQ(LanText(), kLanText);

    ASSERT_TRUE(MapItem("KarteAenderungenSpeichern1")->isEnabled());
    EXPECT_EQ(MapItem("KarteAenderungenSpeichern1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
    MapItem("KarteAenderungenSpeichern1")->trigger();
    WaitForSave();
    for (const QString& box : map_boxes_) ADD_FAILURE() << box.toStdString();
    // Two files changed: gta3.img lost the record and LAn.ipl lost the LOD line that only this
    // record used.
    EXPECT_EQ(Panel("KarteBearbeitung1"), QStringLiteral("Saved 2 files"));
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - lan_stream0.ipl"));
    EXPECT_FALSE(MapItem("KarteAenderungenSpeichern1")->isEnabled());
    EXPECT_EQ(LanText(), Text({"inst", "4000, lan_a, 0, 50, 0, 0, 0, 0, 0, 1, -1", "end"}));
    // Kept to show at the end that Undo and Redo after a save change only what is in memory and
    // leave the archive alone.
    const std::string saved_archive = Archive();

    // Back to the start and forward again, the listing with it.
    MapItem("KarteRueckgaengig1")->trigger();
    EXPECT_EQ(Rows("ListBox2"), listed);
    // The star means that the edits differ from the disk, not that something was just edited.
    // Undoing a saved deletion therefore brings it back, and the redo below, which returns to the
    // saved state, clears it.
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("*Map - lan_stream0.ipl"));
    EXPECT_FALSE(MapItem("KarteRueckgaengig1")->isEnabled());
    MapItem("KarteWiederholen1")->trigger();
    EXPECT_EQ(Rows("ListBox2"), after_delete);
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - lan_stream0.ipl"));
    EXPECT_EQ(Archive(), saved_archive);
}

TEST_F(MapWindowEditTest, MovedByKeysTheSameInstanceStaysSelectedAndTheViewStays) {
    OpenMapOnFolder();
    ClickPointAt(30);
    const double scale = view_->Scale();
    const QPointF centre = view_->Centre();
    map_->activateWindow();
    // The move is a keyboard shortcut of the window, so the window has to be active before the key
    // is sent.
    ASSERT_TRUE(QTest::qWaitForWindowActive(map_));
    // Alt with an arrow moves by one unit and Shift makes it ten, so x goes from 30 to 40.
    QTest::keyClick(map_, Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
    ASSERT_EQ(view_->Points().instances, 2u);
    EXPECT_EQ(view_->Points().x[1], 40.0f);
    EXPECT_EQ(view_->Selection(), std::vector<std::uint32_t>{1});
    // Compared exactly: an edit must not fit the view again, even though the points' extent has
    // changed.
    EXPECT_EQ(view_->Scale(), scale);
    EXPECT_EQ(view_->Centre(), centre);
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Undo: move 1 instance"));
}

// Closing the map, then the program, with a deleted record unsaved.
TEST_F(MapWindowEditTest, ClosingWithEditsUnsavedAsksOnceAndEachAnswerDoesWhatItSays) {
    // Each answer is tried twice, once closing the map and once closing the main window, since
    // both ways must lead to the same single question.
    const struct {
        const char* answer;
        bool program;  // the main window is closed, not the map
        bool closed;
        bool written;
    } rows[] = {
        {"Cancel", false, false, false}, {"Discard", false, true, false}, {"Save", false, true, true},
        {"Cancel", true, false, false},  {"Discard", true, true, false},  {"Save", true, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.answer) + (row.program ? " closing the program" : " closing the map"));
        // A row that answered Save leaves the folder edited on disk, so it is written again. The
        // main window is shown again for the same reason: an earlier row may have closed it.
        SmallGame().WriteTo(Local("game"));
        form1_->show();
        OpenMapOnFolder();
        DeleteFirstRecord();
        answer_ = QString::fromLatin1(row.answer);
        if (row.program)
            form1_->close();
        else
            map_->close();
        WaitForSave();
        // Comparing the whole list checks the wording and also that the question came once, above
        // all when the program closes and takes the map with it.
        EXPECT_EQ(map_boxes_, QStringList{QStringLiteral("Save changes to the game folder?")});
        // For Cancel this holds at once, as the map is still there. For the other answers it waits
        // until the window is gone.
        ASSERT_TRUE(QTest::qWaitFor([&] { return (MapWindow() == nullptr) == row.closed; }, 10000));
        if (row.program) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return form1_->isVisible() != row.closed; }, 10000));
        }
        EXPECT_EQ(LanText() != kLanText, row.written);
        // After Cancel the map is still open with its edits. It is closed with Discard so that the
        // next row starts without it, and the list is cleared below because this asks the question
        // again.
        if (!row.closed) {
            EXPECT_TRUE(map_->windowTitle().startsWith(QLatin1Char('*')));
            answer_ = QStringLiteral("Discard");
            map_->close();
        }
        map_boxes_.clear();
        QApplication::processEvents();
    }
}

TEST_F(MapWindowEditTest, GermanCaptionsForSavingAndTheClosingQuestion) {
    OpenMapOnFolder();
    // Switched while the map is open, so the captions have to change on a window that already
    // exists.
    Trigger("Deutsch1");
    QString save = MapItem("KarteAenderungenSpeichern1")->text();
    // The access key's ampersand is no part of the wording checked here.
    save.remove(QLatin1Char('&'));
    EXPECT_EQ(save, QStringLiteral("Änderungen im Spielordner speichern"));
    DeleteFirstRecord();
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Rückgängig: 1 Instanz löschen"));
    answer_ = QStringLiteral("Speichern");
    map_->close();
    WaitForSave();
    EXPECT_EQ(map_boxes_, QStringList{QStringLiteral("Änderungen im Spielordner speichern?")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapWindow() == nullptr; }, 10000));
    EXPECT_NE(LanText(), kLanText);
}

TEST_F(MapWindowEditTest, TheFoldersPointsArePickedToo) {
    OpenMapOnFolder();
    // LAn.ipl's building beneath, then Shift+click adds the open file's record.
    ClickPointAt(50);
    // Selection() lists the open file's points alone. A point picked from the folder beneath
    // appears in the panel's count but not here.
    EXPECT_TRUE(view_->Selection().empty());
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected from 1 file"));
    ClickPointAt(10, 0, Qt::ShiftModifier);
    EXPECT_EQ(view_->Selection(), std::vector<std::uint32_t>{0});
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("2 selected from 2 files"));
    MapItem("KarteLoeschen1")->trigger();
    // Points of two files deleted together make one step, so a single Undo below brings both back.
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Undo: delete 2 instances"));
    EXPECT_EQ(view_->Points().instances, 1u);
    MapItem("KarteRueckgaengig1")->trigger();

    // The LOD alone, beneath: the record that used it loses its link.
    ClickPointAt(10, 20);
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected from 1 file"));
    MapItem("KarteLoeschen1")->trigger();
    EXPECT_EQ(Panel("KarteBearbeitung1"), QStringLiteral("1 lost its LOD"));
    // Row 1 is record 0. Its last field, the LOD, was 0 and is now -1, because the line it pointed
    // to is gone.
    EXPECT_EQ(Rows("ListBox2")[1],
              QStringLiteral("4000, lan_a, 0, 10.00000, 0.00000, 0.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1"));
    Trigger("Deutsch1");
    EXPECT_EQ(Panel("KarteBearbeitung1"), QStringLiteral("1 hat seinen LOD verloren"));
}

// Red pixels (the broken link's colour) in the 16-pixel square up and to
// the right of (x, y), where a lost LOD's stroke and ring are drawn.
int RedNear(MapView& view, double x, double y) {
    // Grabs the view as drawn and counts pixels of exactly this red, so blended edge pixels are
    // left out. Screen y grows downwards, so dy from -14 to 2 reaches mainly up. Pixels outside
    // the picture are skipped.
    const QImage image = view.grab().toImage();
    const QPoint at = view.ToScreen(x, y).toPoint();
    int red = 0;
    for (int dx = -2; dx <= 14; ++dx)
        for (int dy = -14; dy <= 2; ++dy) {
            const QPoint p = at + QPoint(dx, dy);
            if (image.rect().contains(p) && image.pixelColor(p) == QColor(0xe0, 0x00, 0x00)) ++red;
        }
    return red;
}

TEST_F(MapWindowEditTest, AnInstanceThatLostItsLodIsDrawnRedUntilUndone) {
    OpenMapOnFolder();
    // The count before the edit must be 0, or the later counts would prove nothing.
    EXPECT_EQ(RedNear(*view_, 10, 0), 0);
    // LAn.ipl's line 0 beneath: the open file's record 0 at x 10 used it.
    ClickPointAt(10, 20);
    MapItem("KarteLoeschen1")->trigger();
    EXPECT_EQ(Panel("KarteBearbeitung1"), QStringLiteral("1 lost its LOD"));
    EXPECT_EQ(view_->LostLodCount(), 1u);
    EXPECT_GT(RedNear(*view_, 10, 0), 10);
    EXPECT_EQ(RedNear(*view_, 30, 0), 0);  // record 1 had no LOD

    MapItem("KarteRueckgaengig1")->trigger();
    // The red mark is part of what Undo and Redo restore, so the count goes 1, 0, 1 along with the
    // deletion.
    EXPECT_EQ(view_->LostLodCount(), 0u);
    EXPECT_EQ(RedNear(*view_, 10, 0), 0);
    MapItem("KarteWiederholen1")->trigger();
    EXPECT_EQ(view_->LostLodCount(), 1u);
    EXPECT_GT(RedNear(*view_, 10, 0), 10);

    // A later edit keeps it red: moved east by one unit, it is drawn there.
    ClickPointAt(10);
    // Alt+Right without Shift moves one unit, from x 10 to 11, which is where the red is looked
    // for next.
    QTest::keyClick(map_, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(view_->LostLodCount(), 1u);
    EXPECT_GT(RedNear(*view_, 11, 0), 10);
}

// Cancel pressed while the save rewrites a large archive (a hole between two
// entries: rewritten whole, not in place) keeps every old byte, and the
// edits stay unsaved.
TEST_F(MapWindowEditTest, CancelDuringSaveKeepsEveryFileAndTheEditsUnsaved) {
    velmora::testing::ImgBuilder img;
    img.Add("lan_stream0.ipl", kStream);
    img.Add("lan_stream1.ipl", StreamIpl({{4000, -100.0f, 7}}));
    // Eight entries of 8 MiB each make the rewrite long enough for Cancel to have a chance of
    // landing. The offset set here leaves the hole.
    img.Add("big0.dff", std::string(8 << 20, 'a')).offset = 64;
    for (int i = 1; i < 8; ++i) img.Add("big" + std::to_string(i) + ".dff", std::string(8 << 20, char('a' + i)));
    const std::string archive = img.Bytes();
    // Replaces the small archive from SetUp. This must come before the folder is chosen, so that
    // the map reads the large one.
    WriteBytes(Path("game/models/gta3.img"), archive);
    OpenMapOnFolder();
    DeleteFirstRecord();
    MapItem("KarteAenderungenSpeichern1")->trigger();
    // The save goes on in the background, so its progress window can be found and cancelled as
    // soon as the trigger returns.
    auto* progress = map_->findChild<QProgressDialog*>(QStringLiteral("SpielordnerSpeichern1"));
    ASSERT_NE(progress, nullptr);
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();  // as the user presses it
    WaitForSave();
    for (const QString& box : map_boxes_) ADD_FAILURE() << box.toStdString();
    // On a fast machine the save may finish before the click counts. That run says nothing about
    // cancelling, so it is skipped and not failed.
    if (Panel("KarteBearbeitung1").startsWith(QStringLiteral("Saved")))
        GTEST_SKIP() << "the save ended before Cancel landed";
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("*Map - lan_stream0.ipl"));
    EXPECT_TRUE(MapItem("KarteAenderungenSpeichern1")->isEnabled());
    EXPECT_EQ(LanText(), kLanText);
    // EXPECT_TRUE on the comparison keeps a failure from printing two archives of over 64 MiB.
    EXPECT_TRUE(Archive() == archive);
    // Anything besides the two archives would be a partly written file left behind by the
    // cancelled save. The names are sorted because a directory is listed in no fixed order.
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(Local("game") / "models"))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gta3.img", "gta_int.img"}));
}

TEST_F(MapWindowEditTest, CtrlDragMovesTheSelectionByWhatTheMouseMoved) {
    OpenMapOnFolder();
    ClickPointAt(30);
    const QPoint from = view_->ToScreen(30, 0).toPoint();
    const QPoint to = from + QPoint(40, 0);
    QTest::mousePress(view_, Qt::LeftButton, Qt::ControlModifier, from);
    QTest::mouseMove(view_, to);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ControlModifier, to);
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Undo: move 1 instance"));
    // The 40 pixels are turned into world units by the scale: at 2 pixels per unit, x would go
    // from 30 to 50. The drag is level, so y must stay exactly 0.
    EXPECT_NEAR(view_->Points().x[1], 30 + 40 / view_->Scale(), 1e-3);
    EXPECT_EQ(view_->Points().y[1], 0.0f);
    EXPECT_EQ(view_->Selection(), std::vector<std::uint32_t>{1});
}

TEST_F(MapWindowEditTest, CopiesArePastedAtTheMouseAndSelected) {
    OpenMapOnFolder();
    // A record of the open file goes back into it.
    ClickPointAt(30);
    MapItem("KarteKopieren1")->trigger();
    PointTo(200);
    MapItem("KarteEinfuegen1")->trigger();
    ASSERT_EQ(view_->Points().instances, 3u);
    // The mouse stands on a spot given in pixels, so the tolerance is two pixels expressed in
    // world units.
    EXPECT_NEAR(view_->Points().x[2], 200, 2 / view_->Scale());
    // The copy is added after the two records as number 2, and it is selected in place of its
    // original.
    EXPECT_EQ(view_->Selection(), std::vector<std::uint32_t>{2});
    EXPECT_EQ(MapItem("KarteRueckgaengig1")->text(), QStringLiteral("Undo: paste 1 instance"));
    EXPECT_EQ(Rows("ListBox2").size(), 7);

    // LAn.ipl's building goes into LAn.ipl, selected beneath.
    ClickPointAt(50);
    MapItem("KarteKopieren1")->trigger();
    PointTo(-300);
    MapItem("KarteEinfuegen1")->trigger();
    // The copy went into LAn.ipl, so none of the open file's points is selected, while the panel
    // still counts one.
    EXPECT_TRUE(view_->Selection().empty());
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected from 1 file"));
    MapItem("KarteAenderungenSpeichern1")->trigger();
    WaitForSave();
    const std::string lan = LanText();
    // The line break anchors the match to the start of a line. The original building stands at x
    // 50, so a negative x can only be the copy pasted near -300.
    EXPECT_NE(lan.find("\r\n4000, lan_a, 0, -"), std::string::npos) << lan;
}

TEST_F(MapWindowEditTest, TheSelectionAsMtaOrPawnAndObjectsPastedFromTheClipboard) {
    OpenMapOnFolder();
    ClickPointAt(30);
    MapItem("KarteAlsPawnKopieren1")->trigger();
    const QString pawn = QGuiApplication::clipboard()->text();
    // The arguments checked are the model and then x, y and z; what follows the position is left
    // open.
    EXPECT_TRUE(pawn.startsWith(QStringLiteral("CreateObject(4000, 30, 0, 0, "))) << pawn.toStdString();
    EXPECT_TRUE(pawn.contains(QStringLiteral("lan_a"))) << pawn.toStdString();
    MapItem("KarteAlsMTAKopieren1")->trigger();
    const QString mta = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(mta.contains(QStringLiteral("model=\"4000\"")) && mta.contains(QStringLiteral("posX=\"30\"")))
        << mta.toStdString();

    // clang-format off
    const struct { const char* clipboard; const char* said; } bad[] = {
        {"CreateObject(4000, 1.0, 2.0);", "clipboard: line 1: CreateObject has 3 arguments; it needs 7"},
        {"no objects here", "The clipboard holds no objects of a .map or Pawn script."},
    };
    // clang-format on
    for (const auto& row : bad) {
        SCOPED_TRACE(row.clipboard);
        QGuiApplication::clipboard()->setText(QString::fromLatin1(row.clipboard));
        // Cleared for each row, so that the size of 1 counts this paste's box alone. A clipboard
        // that cannot be used adds no points, as the count of 2 shows.
        map_boxes_.clear();
        MapItem("KarteObjekteEinfuegen1")->trigger();
        ASSERT_EQ(map_boxes_.size(), 1);
        EXPECT_TRUE(map_boxes_[0].startsWith(QString::fromLatin1(row.said))) << map_boxes_[0].toStdString();
        EXPECT_EQ(view_->Points().instances, 2u);
    }
    map_boxes_.clear();
    // Objects from the clipboard land at the position written in them, (70, 5), and not at the
    // mouse as copied instances do.
    QGuiApplication::clipboard()->setText(QStringLiteral("<map>\n<object model=\"4000\" posX=\"70\" posY=\"5\" posZ=\"0\" />\n</map>\n"));
    MapItem("KarteObjekteEinfuegen1")->trigger();
    EXPECT_TRUE(map_boxes_.isEmpty());
    ASSERT_EQ(view_->Points().instances, 3u);
    EXPECT_EQ(view_->Points().x[2], 70.0f);
    EXPECT_EQ(view_->Points().y[2], 5.0f);
    EXPECT_EQ(MapItem("KarteObjekteEinfuegen1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    Trigger("Deutsch1");
    EXPECT_EQ(MapItem("KarteAlsMTAKopieren1")->text(), QStringLiteral("Als MTA-Kartenobjekte kopieren"));
    EXPECT_EQ(MapItem("KarteAlsPawnKopieren1")->text(), QStringLiteral("Als Pawn kopieren"));
    EXPECT_EQ(MapItem("KarteObjekteEinfuegen1")->text(), QStringLiteral("Objekte einfügen"));
}

TEST_F(MapWindowEditTest, CheckLodLinksChecksTheFolderAsEditedBeforeItIsSaved) {
    OpenMapOnFolder();
    // Counts the findings that name lan_stream1.ipl, so findings about other files do not disturb
    // the test.
    const auto about_the_bad_record = [](const QStringList& lines) {
        return lines.filter(QStringLiteral("lan_stream1.ipl")).size();
    };
    // The one finding is the record whose LOD 7 lies past LAn.ipl's two lines, 0 and 1.
    EXPECT_EQ(about_the_bad_record(CheckLines()), 1);
    ClickPointAt(-100);
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected from 1 file"));
    MapItem("KarteLoeschen1")->trigger();
    // The check must run on the edited folder in memory: read from disk, it would still find the
    // record.
    EXPECT_EQ(about_the_bad_record(CheckLines()), 0);
    // Not saved: the folder on disk still has it.
    EXPECT_EQ(Archive().find("lan_stream1.ipl") != std::string::npos, true);
}

}  // namespace
}  // namespace velmora::test
