// The map window on Qt's offscreen platform: a small stream IPL with points
// at the world's corners and centre, one LOD link and one that points
// nowhere, drawn at a fixed size and read back pixel by pixel; selection
// both ways with the listing; picking; the area filter; bad positions; a
// game folder built on disk drawn beneath, with its legend, tooltips and
// LODs, and another folder chosen while the map is open.

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>

#include "AccessKeys.h"
#include "MapForm.h"
#include "MapTexts.h"
#include "MapView.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "ui_fixture.h"

namespace velmora::test {
namespace {

constexpr std::uint32_t kNoLod = 0xFFFFFFFF;

TInstRecord Instance(float x, float y, std::uint32_t model, std::uint32_t lod = kNoLod,
                     std::uint32_t interior = 0) {
    return {Bits(x), Bits(y), Bits(5.0f), 0, 0, 0, Bits(1.0f), model, interior, lod};
}

TCarRecord Car(float x, float y) {
    return {Bits(x), Bits(y), Bits(10.0f), Bits(0.0f), 400, kNoLod, kNoLod, 0, 0, 0, kNoLod, kNoLod};
}

// clang-format off
// The world's centre and corners, an instance linked to the text IPL's
// instance 0 at (2000, 1000), and one whose LOD 7 is past that file's one
// instance; a car north of the centre.
const std::vector<TInstRecord> kWorld = {
    Instance(0, 0, 100),             // record 1, listing row 1
    Instance(-3000, 3000, 101),      // north-west
    Instance(3000, 3000, 102),       // north-east
    Instance(-3000, -3000, 103),     // south-west
    Instance(3000, -3000, 104),      // south-east
    Instance(1000, -1000, 105, 0),   // linked to (2000, 1000)
    Instance(-1000, -1000, 106, 7),  // points nowhere
};
// clang-format on
const std::vector<TCarRecord> kWorldCars = {Car(0, 1500)};
constexpr int kFirstCarRow = 7 + 3;

const char* kLodText =
    "# the pier's LOD\r\n"
    "inst\r\n"
    "4012, lod_pier, 0, 2000, 1000, 7, 0, 0, 0, 1, -1\r\n"
    "end\r\n";

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class MapTest : public UiTest {
protected:
    // Opens the file under `name` with Open, then the map, its view at
    // kWidth × kHeight and fitted.
    void OpenMap(const std::string& bytes, const QString& name = QStringLiteral("lae2_stream0.ipl")) {
        WriteBytes(Path(name), bytes);
        Answer({Choose(Path(name))});
        Trigger("ffnen1");
        ExpectAllAnswered();
        const std::size_t boxes = boxes_.size();
        Trigger("Karte1");
        // The map reads the file again without a word.
        for (std::size_t b = boxes; b < boxes_.size(); ++b) ADD_FAILURE() << boxes_[b].text.toStdString();
        map_ = MapWindow();
        ASSERT_NE(map_, nullptr);
        view_ = map_->View();
        view_->setFixedSize(kWidth, kHeight);
        map_->adjustSize();
        view_->Fit();
        ASSERT_EQ(view_->size(), QSize(kWidth, kHeight));
    }

    QImage Picture() const { return view_->grab().toImage(); }

    // True when a pixel within `reach` of `at` has this colour.
    static bool ColourNear(const QImage& image, QPointF at, const QColor& colour, int reach = 1) {
        const QPoint centre(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (image.rect().contains(p) && image.pixelColor(p) == colour) return true;
            }
        return false;
    }

    QString Panel(const char* name) const {
        auto* label = map_->findChild<QLabel*>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label && label->isVisibleTo(map_) ? label->text() : QString();
    }

    std::vector<int> SelectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : Find<QListView>("ListBox2")->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // What the tooltip shows with the pointer resting at `at`.
    QString TooltipAt(QPointF at) {
        QHelpEvent help(QEvent::ToolTip, at.toPoint(), view_->mapToGlobal(at.toPoint()));
        QApplication::sendEvent(view_, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }

    void Click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view_, Qt::LeftButton, modifiers, at.toPoint());
    }

    TMapForm* map_ = nullptr;
    MapView* view_ = nullptr;
};

class MapPictureTest : public MapTest {
protected:
    void SetUp() override {
        WriteBytes(Path("LAE2.IPL"), kLodText);  // found whatever the letter case
        OpenMap(BinaryFile(kWorld, kWorldCars));
    }
};

TEST_F(MapPictureTest, OpensBesideTheMainWindowTitledWithTheFile) {
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - lae2_stream0.ipl"));
    EXPECT_TRUE(map_->isVisible());
    EXPECT_TRUE(map_->isWindow());
    // On the screen, beside the main window where there is room.
    EXPECT_TRUE(map_->screen()->availableGeometry().contains(map_->frameGeometry().topLeft()));
    EXPECT_EQ(Find<QAction>("Karte1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    EXPECT_EQ(Panel("KarteInhalt1"), QStringLiteral("7 instances, 1 car"));
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("LODs from LAE2.IPL, 1 LOD points nowhere"));
    // Its tooltips show while the listing's window is the active one.
    EXPECT_TRUE(map_->testAttribute(Qt::WA_AlwaysShowToolTips));
    // Choosing the item again brings the same window forward.
    Trigger("Karte1");
    EXPECT_EQ(MapWindow(), map_);
}

TEST_F(MapPictureTest, HomePutsTheCentreInTheMiddleNorthUp) {
    const QImage picture = Picture();
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(ColourNear(picture, QPointF(kWidth / 2.0, kHeight / 2.0), kInstanceColour, 0));
    // The six thousand units of the world fill the height, 24 pixels clear.
    const double scale = (kHeight - 48.0) / 6000.0;
    EXPECT_DOUBLE_EQ(view_->Scale(), scale);
    const auto at = [&](double x, double y) { return QPointF(kWidth / 2.0 + x * scale, kHeight / 2.0 - y * scale); };
    EXPECT_TRUE(ColourNear(picture, at(-3000, 3000), kInstanceColour)) << "north-west top left";
    EXPECT_TRUE(ColourNear(picture, at(3000, -3000), kInstanceColour)) << "south-east bottom right";
    // The car, 1500 north of the centre, above it; nothing mirrored below.
    EXPECT_TRUE(ColourNear(picture, at(0, 1500), kCarColour));
    EXPECT_FALSE(ColourNear(picture, at(0, -1500), kCarColour, 3));
    // The world's frame passes through the corners.
    EXPECT_TRUE(ColourNear(picture, at(0, 3000), kMapFrameColour));
    EXPECT_TRUE(ColourNear(picture, at(-3000, 0), kMapFrameColour));
    // The link's middle, (1500, 0), in the link colour; the broken link red
    // from its instance up to the right.
    EXPECT_TRUE(ColourNear(picture, at(1500, 0), kLinkColour));
    EXPECT_TRUE(ColourNear(picture, at(-1000, -1000) + QPointF(8, -8), kBrokenColour));
    EXPECT_FALSE(ColourNear(picture, at(1000, -1000) + QPointF(8, -8), kBrokenColour, 2));
}

TEST_F(MapPictureTest, ZoomAndPanMoveTheViewAndHomeFitsAgain) {
    const QPointF home = view_->Centre();
    const double scale = view_->Scale();
    QTest::keyClick(view_, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view_->Scale(), scale * 1.25);
    QTest::keyClick(view_, Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(view_->Scale(), scale);
    QTest::keyClick(view_, Qt::Key_Right);
    EXPECT_GT(view_->Centre().x(), home.x());
    QTest::keyClick(view_, Qt::Key_Up);
    EXPECT_GT(view_->Centre().y(), home.y());

    // The wheel zooms around the pointer: the world point under it stays.
    const QPointF pointer(300, 80);
    const QPointF before = view_->ToWorld(pointer);
    view_->ZoomBy(2.0, pointer);
    const QPointF after = view_->ToWorld(pointer);
    EXPECT_NEAR(after.x(), before.x(), 1e-9);
    EXPECT_NEAR(after.y(), before.y(), 1e-9);

    // A drag pans by what the mouse moved.
    const QPointF centre = view_->Centre();
    QTest::mousePress(view_, Qt::LeftButton, {}, QPoint(200, 150));
    QMouseEvent move(QEvent::MouseMove, QPointF(230, 150), view_->mapToGlobal(QPointF(230, 150)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view_, &move);
    QTest::mouseRelease(view_, Qt::LeftButton, {}, QPoint(230, 150));
    EXPECT_NEAR(view_->Centre().x(), centre.x() - 30 / view_->Scale(), 1e-9);
    EXPECT_TRUE(SelectedRows().empty()) << "a drag selects nothing";

    QTest::keyClick(view_, Qt::Key_Home);
    EXPECT_EQ(view_->Centre(), home);
    EXPECT_DOUBLE_EQ(view_->Scale(), scale);
}

TEST_F(MapPictureTest, AClickSelectsTheLineAndTheListingSelectsThePoints) {
    const auto at = [&](double x, double y) { return view_->ToScreen(x, y); };
    Click(at(3000, 3000) + QPointF(2, 1));
    EXPECT_EQ(SelectedRows(), std::vector<int>{3});
    EXPECT_EQ(Find<QListView>("ListBox2")->currentIndex().row(), 3);
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected"));
    Click(at(0, 1500));
    EXPECT_EQ(SelectedRows(), std::vector<int>{kFirstCarRow});
    // Nothing under the pointer: nothing selected.
    Click(at(-2000, 1500));
    EXPECT_TRUE(SelectedRows().empty());
    EXPECT_EQ(Panel("KarteAuswahl1"), QString());

    // Shift+drag over the northern half: two corners and the car.
    QTest::mousePress(view_, Qt::LeftButton, Qt::ShiftModifier, QPoint(1, 1));
    QMouseEvent move(QEvent::MouseMove, QPointF(kWidth - 2, kHeight / 2 - 10),
                     view_->mapToGlobal(QPointF(kWidth - 2, kHeight / 2 - 10)), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QApplication::sendEvent(view_, &move);
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::ShiftModifier, QPoint(kWidth - 2, kHeight / 2 - 10));
    EXPECT_EQ(SelectedRows(), (std::vector<int>{2, 3, kFirstCarRow}));
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("3 selected"));

    // Lines chosen in the listing mark their points; the header and section
    // lines have none.
    auto* list = Find<QListView>("ListBox2");
    QItemSelection lines;
    lines.select(list->model()->index(0, 0), list->model()->index(1, 0));
    lines.select(list->model()->index(5, 0), list->model()->index(5, 0));
    list->selectionModel()->select(lines, QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view_->Selection(), (std::vector<std::uint32_t>{0, 4}));
    EXPECT_TRUE(ColourNear(Picture(), at(3000, -3000) + QPointF(3, 3), kSelectionColour, 1));
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("2 selected"));
}

TEST_F(MapPictureTest, ALineChosenOffScreenBringsItsPointToTheMiddle) {
    // Far into the north-east corner, where the south-west is out of sight.
    view_->CentreOn(QPointF(3000, 3000));
    view_->ZoomBy(8.0, QPointF(kWidth / 2.0, kHeight / 2.0));
    auto* list = Find<QListView>("ListBox2");
    list->selectionModel()->select(list->model()->index(4, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view_->Centre(), QPointF(-3000, -3000));
    // One already in sight leaves the view where it is.
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::Select);
    EXPECT_EQ(view_->Centre(), QPointF(-3000, -3000));
}

TEST_F(MapPictureTest, TheTooltipSaysWhatAPointIs) {
    // clang-format off
    const struct { std::size_t point; const char* text; } rows[] = {
        {5, "lae2_stream0.ipl: record 6 (line 7)\nModel 105\nPosition 1000.00000, -1000.00000, 5.00000\nInterior 0\n"
            "LOD 0 -> LAE2.IPL line 3 (4012, lod_pier)"},
        {6, "lae2_stream0.ipl: record 7 (line 8)\nModel 106\nPosition -1000.00000, -1000.00000, 5.00000\nInterior 0\n"
            "LOD 7 points nowhere"},
        {0, "lae2_stream0.ipl: record 1 (line 2)\nModel 100\nPosition 0.00000, 0.00000, 5.00000\nInterior 0\nLOD none"},
        {7, "lae2_stream0.ipl: car 1 (line 11)\nModel 400\nPosition 0.00000, 1500.00000, 10.00000"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.point);
        EXPECT_EQ(view_->DescribePoint(row.point), QString::fromUtf8(row.text));
    }
    Trigger("Deutsch1");
    EXPECT_EQ(view_->DescribePoint(7), QStringLiteral("lae2_stream0.ipl: Auto 1 (Zeile 11)\nModell 400\nPosition 0.00000, 1500.00000, 10.00000"));
}

TEST_F(MapPictureTest, SavesWhatItShowsAsPng) {
    Answer({Choose(Path("map.png"))});
    map_->RunFileDialog = [this](QFileDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), QStringLiteral("pngDialog"));
        return form1_->RunFileDialog(dialog);
    };
    map_->findChild<QAction*>(QStringLiteral("KarteAlsPNG1"))->trigger();
    ExpectAllAnswered();
    EXPECT_TRUE(boxes_.empty());
    QImage saved;
    ASSERT_TRUE(saved.load(Path("map.png"), "PNG"));
    EXPECT_EQ(saved.size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(ColourNear(saved, QPointF(kWidth / 2.0, kHeight / 2.0), kInstanceColour, 0));
}

TEST_F(MapPictureTest, APngThatCannotBeWrittenSaysWhy) {
    Answer({Choose(Path("missing/map.png"))});
    map_->RunFileDialog = form1_->RunFileDialog;
    map_->RunMessageBox = form1_->RunMessageBox;
    map_->findChild<QAction*>(QStringLiteral("KarteAlsPNG1"))->trigger();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_TRUE(boxes_[0].text.startsWith(QStringLiteral("Cannot create file"))) << boxes_[0].text.toStdString();
}

TEST_F(MapPictureTest, FollowsTheLanguageAndEveryItemHasAKey) {
    Trigger("Deutsch1");
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Karte - lae2_stream0.ipl"));
    EXPECT_EQ(WithoutAccessKey(Find<QAction>("Karte1")->text()), QStringLiteral("Karte ..."));
    EXPECT_EQ(Panel("KarteInhalt1"), QStringLiteral("7 Instanzen, 1 Auto"));
    // clang-format off
    const struct { const char* item; const char* english; const char* german; } rows[] = {
        {"KarteDatei1",      "&File",                "&Datei"},
        {"KarteAenderungenSpeichern1", "&Save changes to game folder", "&Änderungen im Spielordner speichern"},
        {"KarteAlsPNG1",     "S&ave map as PNG ...", "&Karte als PNG speichern ..."},
        {"KarteBearbeiten1", "&Edit",                "&Bearbeiten"},
        {"KarteSchliessen1", "&Close",               "&Schließen"},
        {"KarteAnsicht1",    "&View",                "&Ansicht"},
        {"KarteEinpassen1",  "&Fit",                 "&Einpassen"},
    };
    // clang-format on
    const auto caption = [&](const char* item) {
        if (auto* menu = map_->findChild<QMenu*>(QString::fromLatin1(item))) return menu->title();
        return map_->findChild<QAction*>(QString::fromLatin1(item))->text();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(caption(row.item), QString::fromUtf8(row.german));
    }
    // Alt+B opens the Edit menu ("Bearbeiten").
    EXPECT_EQ(map_->findChild<QLabel*>(QStringLiteral("KarteBereich1"))->text(), QStringLiteral("B&ereich:"));
    Trigger("Englisch1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        EXPECT_EQ(caption(row.item), QString::fromUtf8(row.english));
    }
    EXPECT_EQ(map_->findChild<QLabel*>(QStringLiteral("KarteBereich1"))->text(), QStringLiteral("&Area:"));
    EXPECT_EQ(WithoutAccessKey(Find<QAction>("Karte1")->text()), QStringLiteral("Map ..."));
}

TEST_F(MapPictureTest, OpeningAnotherFileShowsItOnTheOpenMap) {
    WriteBytes(Path("other.ipl"), BinaryFile({Instance(10, 10, 1)}, {}));
    Answer({Choose(Path("other.ipl"))});
    Trigger("ffnen1");
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - other.ipl"));
    EXPECT_EQ(view_->Points().size(), 1u);
    EXPECT_EQ(Panel("KarteLods1"), QString()) << "not a stream IPL: no LODs to look for";
    EXPECT_EQ(view_->Centre(), QPointF(10, 10));
}

// Picking: the nearest point within five pixels, nothing farther.
TEST_F(MapTest, PicksTheNearestPointWithinAFewPixels) {
    OpenMap(BinaryFile({Instance(0, 0, 1), Instance(100, 0, 2), Instance(0, 100, 3)}, {}), "pick.ipl");
    const QPointF origin = view_->ToScreen(0, 0);
    const double unit = view_->Scale();
    // clang-format off
    const struct { const char* name; QPointF offset; std::optional<std::size_t> found; } rows[] = {
        {"on the point",          {0, 0},                   0},
        {"three pixels off",      {3, 0},                   0},
        {"on the edge",           {3, 4},                   0},
        {"just beyond",           {4, 4},                   std::nullopt},
        {"six pixels off",        {0, 6},                   std::nullopt},
        {"nearer the second",     {100 * unit - 2, 0},      1},
        {"nearer the third",      {1, -100 * unit + 2},     2},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(view_->PointAt(origin + row.offset), row.found);
    }
}

TEST_F(MapTest, OtherAreasAreHiddenUntilAllAreasIsChosen) {
    OpenMap(BinaryFile({Instance(0, 0, 1, kNoLod, 0), Instance(50, 0, 2, kNoLod, 3),
                        Instance(0, 50, 3, kNoLod, 256 + 3), Instance(50, 50, 4, kNoLod, 17)},
                       {Car(25, 25)}),
            "areas.ipl");
    auto* areas = map_->findChild<QComboBox*>(QStringLiteral("Bereiche1"));
    ASSERT_NE(areas, nullptr);
    QStringList items;
    for (int i = 0; i < areas->count(); ++i) items << areas->itemText(i);
    EXPECT_EQ(items, (QStringList{"Area 0", "Area 3", "Area 17", "All areas"}));
    EXPECT_EQ(areas->currentText(), QStringLiteral("Area 0"));
    EXPECT_EQ(Panel("KarteVerborgen1"), QStringLiteral("3 hidden in other areas"));
    EXPECT_FALSE(view_->PointAt(view_->ToScreen(50, 0)).has_value());
    EXPECT_EQ(view_->PointAt(view_->ToScreen(25, 25)), std::optional<std::size_t>(4)) << "cars always show";

    // Area 3 holds both instances whose low 8 bits are 3.
    areas->setFocus();
    QTest::keyClick(areas, Qt::Key_Down);
    EXPECT_EQ(areas->currentText(), QStringLiteral("Area 3"));
    EXPECT_EQ(Panel("KarteVerborgen1"), QStringLiteral("2 hidden in other areas"));
    EXPECT_EQ(view_->PointAt(view_->ToScreen(0, 50)), std::optional<std::size_t>(2));

    QTest::keyClick(areas, Qt::Key_End);
    EXPECT_EQ(areas->currentText(), QStringLiteral("All areas"));
    EXPECT_EQ(Panel("KarteVerborgen1"), QString());
    EXPECT_EQ(view_->PointAt(view_->ToScreen(50, 50)), std::optional<std::size_t>(3));
}

TEST_F(MapTest, ALineChosenInAnAreaNotShownSwitchesTheMapToItsArea) {
    OpenMap(BinaryFile({Instance(0, 0, 1), Instance(50, 0, 2, kNoLod, 3), Instance(0, 50, 3, kNoLod, 17)}, {}),
            "areas.ipl");
    auto* areas = map_->findChild<QComboBox*>(QStringLiteral("Bereiche1"));
    ASSERT_NE(areas, nullptr);
    auto* list = Find<QListView>("ListBox2");
    // Row 2 is record 2, in area 3.
    list->selectionModel()->select(list->model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(view_->ShownArea(), 3);
    EXPECT_EQ(areas->currentText(), QStringLiteral("Area 3"));
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("1 selected, hidden by the area filter: switched to area 3"));
    EXPECT_TRUE(ColourNear(Picture(), view_->ToScreen(50, 0), kSelectionColour, 4)) << "the mark shows";

    // With one of them shown, the area stays.
    list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
    EXPECT_EQ(view_->ShownArea(), 3);
    EXPECT_EQ(Panel("KarteAuswahl1"), QStringLiteral("2 selected"));
    // In German.
    Trigger("Deutsch1");
    list->selectionModel()->select(list->model()->index(3, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(areas->currentText(), QStringLiteral("Bereich 17"));
    EXPECT_EQ(Panel("KarteAuswahl1"),
              QStringLiteral("1 ausgewählt, vom Bereichsfilter ausgeblendet: zu Bereich 17 gewechselt"));
}

TEST_F(MapTest, TheTooltipNamesEveryPointOnItsSpotWithNumbersAsTheListingWritesThem) {
    OpenMap(BinaryFile({Instance(-4.933943f, 10, 200), Instance(500, 500, 300), Instance(-4.933943f, 10, 201),
                        Instance(-4.933943f, 10, 202)},
                       {Car(-4.933943f, 10)}),
            "spot.ipl");
    const QPointF spot = view_->ToScreen(-4.933943, 10);
    // clang-format off
    const struct { const char* name; const char* text; } rows[] = {
        {"English",
         "spot.ipl: record 1 (line 2)\nModel 200\nPosition -4.93394, 10.00000, 5.00000\nInterior 0\nLOD none\n"
         "and 3 more here:\nrecord 3 (line 4), Model 201\nrecord 4 (line 5), Model 202\ncar 1 (line 8), Model 400"},
        {"German",
         "spot.ipl: Datensatz 1 (Zeile 2)\nModell 200\nPosition -4.93394, 10.00000, 5.00000\nInterior 0\nLOD keiner\n"
         "und 3 weitere hier:\nDatensatz 3 (Zeile 4), Modell 201\nDatensatz 4 (Zeile 5), Modell 202\n"
         "Auto 1 (Zeile 8), Modell 400"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (std::string_view(row.name) == "German") Trigger("Deutsch1");
        EXPECT_EQ(TooltipAt(spot), QString::fromUtf8(row.text));
    }
    EXPECT_EQ(TooltipAt(view_->ToScreen(500, 500)).count(QLatin1Char('\n')), 4) << "alone on its spot";
}

TEST_F(MapTest, CarsLieBeneathTheInstancesOnTheirSpot) {
    OpenMap(BinaryFile({Instance(0, 0, 1)}, {Car(0, 0), Car(60, 0)}), "cars.ipl");
    const QImage picture = Picture();
    EXPECT_EQ(picture.pixelColor(view_->ToScreen(0, 0).toPoint()), kInstanceColour);
    EXPECT_TRUE(ColourNear(picture, view_->ToScreen(60, 0), kCarColour, 3)) << "a car alone shows";
}

TEST_F(MapTest, AStreamIplWithoutItsTextIplSaysSo) {
    OpenMap(BinaryFile({Instance(0, 0, 1, 3)}, {}), "sfw_stream2.ipl");
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("No sfw.ipl beside the file: no LOD links"));
    EXPECT_EQ(view_->BrokenLinkCount(), 0u) << "a LOD that cannot be looked up is not broken";
    EXPECT_EQ(view_->DescribePoint(0).section('\n', 4), QStringLiteral("LOD 3"));
}

TEST_F(MapTest, AnEmptyFileShowsTheEmptyWorld) {
    OpenMap(BinaryFile({}, {}), "empty.ipl");
    EXPECT_EQ(Panel("KarteInhalt1"), QStringLiteral("No instances in this file"));
    EXPECT_EQ(view_->Centre(), QPointF(0, 0));
    const QImage picture = Picture();
    EXPECT_TRUE(ColourNear(picture, view_->ToScreen(-3000, 0), kMapFrameColour));
    EXPECT_TRUE(ColourNear(picture, view_->ToScreen(0, 3000), kMapFrameColour));
    // A click finds nothing and selects nothing.
    Click(QPointF(kWidth / 2.0, kHeight / 2.0));
    EXPECT_TRUE(SelectedRows().empty());
}

TEST_F(MapTest, PositionsThatAreNoPlaceAreCountedOrKeptOnTheFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    OpenMap(BinaryFile({Instance(nan, 0, 1), Instance(0, inf, 2), Instance(-inf, nan, 3),
                        Instance(100, 100, 4), Instance(1e30f, -50, 5)},
                       {Car(nan, 0)}),
            "bad.ipl");
    EXPECT_EQ(Panel("KarteOhnePosition1"),
              QStringLiteral("3 instances have no position, 1 car has no position, 1 far outside the world"));
    // The view fits the place on the frame, not 1e30.
    EXPECT_LT(view_->Centre().x(), 3000);
    EXPECT_GT(view_->Scale(), (kWidth - 48.0) / 4000.0);
    const QImage picture = Picture();
    const QPointF edge = view_->ToScreen(3000, -50);
    EXPECT_TRUE(ColourNear(picture, edge + QPointF(10, 0), kFarColour)) << "an arrow out to the east";
    EXPECT_EQ(view_->PointAt(edge), std::optional<std::size_t>(4));
    EXPECT_EQ(view_->DescribePoint(4).section('\n', 2, 2), QStringLiteral("Position 1000000015047466220000000000000.00000, -50.00000, 5.00000"));
    // A zoom and a pan far out still draw.
    for (int i = 0; i < 40; ++i) view_->ZoomBy(0.5, QPointF(0, 0));
    EXPECT_GT(view_->Scale(), 0.0);
    EXPECT_FALSE(Picture().isNull());
}

TEST_F(MapTest, AListingCutShortShowsOnlyTheLinesItHas) {
    // The second record is cut: the listing has "inst" and one line.
    std::string bytes = BinaryFile({Instance(0, 0, 1), Instance(10, 10, 2)}, {Car(5, 5)});
    bytes.resize(kHeaderSize + kInstRecordSize + 20);
    OpenMap(bytes, "cut.ipl");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(view_->Points().size(), 1u);
    EXPECT_EQ(Panel("KarteInhalt1"), QStringLiteral("1 instance"));
}

// Long texts give way: the window keeps its width and each text is cut,
// the whole of it in its tooltip.
TEST_F(MapTest, ALongNameNeverWidensTheWindow) {
    OpenMap(BinaryFile({Instance(0, 0, 1)}, {}), QStringLiteral("short_stream0.ipl"));
    QCoreApplication::processEvents();
    const int width = map_->width();
    const QString long_name = QString(150, QLatin1Char('x')) + QStringLiteral("_stream0.ipl");
    WriteBytes(Path(long_name), BinaryFile({Instance(0, 0, 1)}, {}));
    Answer({Choose(Path(long_name))});
    Trigger("ffnen1");
    Trigger("Deutsch1");
    QCoreApplication::processEvents();
    EXPECT_EQ(map_->width(), width);
    auto* lods = map_->findChild<QLabel*>(QStringLiteral("KarteLods1"));
    ASSERT_NE(lods, nullptr);
    EXPECT_TRUE(lods->text().contains(QString(150, QLatin1Char('x')) + QStringLiteral(".ipl"))) << lods->text().toStdString();
    EXPECT_EQ(lods->toolTip(), lods->text());
    EXPECT_LT(map_->minimumSizeHint().width(), lods->sizeHint().width());
}

// Another program moved the instance after Open: the map draws what the
// listing shows, so the two and the tooltips agree.
TEST_F(MapTest, AFileChangedBeforeTheMapOpensIsDrawnAsListed) {
    WriteBytes(Path("moved.ipl"), BinaryFile({Instance(0, 0, 1)}, {}));
    Answer({Choose(Path("moved.ipl"))});
    Trigger("ffnen1");
    WriteBytes(Path("moved.ipl"), BinaryFile({Instance(500, 500, 1)}, {}));
    Trigger("Karte1");
    EXPECT_TRUE(boxes_.empty());
    ASSERT_NE(MapWindow(), nullptr);
    const MapPoints& points = MapWindow()->View()->Points();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points.x[0], 0.0f);
    EXPECT_EQ(points.y[0], 0.0f);
}


std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

// A game folder whose other files lie in three corners that the open file
// (kWorld, as lae2_stream0.ipl) leaves free: LAE2.ipl, the text IPL its LODs
// name, with the LOD target and an instance in the north-west; LAn.ipl in
// the south-west; and in gta3.img lan_stream0.ipl in the south-east and a
// namesake of the open file, which the map must leave out.
testing::GameFolder CornersGame() {
    testing::GameFolder game;
    game.Add("data/default.dat", Lines({"IDE DATA\\DEFAULT.IDE"}));
    game.Add("data/gta.dat", Lines({"IPL DATA\\MAPS\\LA\\LAE2.IPL", "IPL DATA\\MAPS\\LA\\LAN.IPL"}));
    game.Add("data/default.ide", Lines({"objs", "105, pier_lae2, lae2, 300, 0", "4012, lod_pier, lae2, 300, 0",
                                        "500, house_a, lae2, 300, 0", "501, house_b, lan, 300, 0", "end"}));
    game.Add("data/maps/LA/LAE2.ipl", Lines({"inst", "4012, lod_pier, 0, 2000, 1000, 7, 0, 0, 0, 1, -1",
                                             "500, house_a, 0, -2000, 2000, 7, 0, 0, 0, 1, -1", "end"}));
    game.Add("data/maps/LA/LAn.ipl",
             Lines({"# the south-west", "inst", "501, house_b, 0, -2000, -2000, 7, 0, 0, 0, 1, -1", "end"}));
    testing::ImgBuilder img;
    img.Add("lae2_stream0.ipl", BinaryFile({Instance(0, -2000, 500)}, {}));
    img.Add("lan_stream0.ipl", BinaryFile({Instance(2000, -2000, 501, 0)}, {}));
    game.Add("models/gta3.img", img.Bytes());
    return game;
}

class MapFolderTest : public MapTest {
protected:
    void SetUp() override { CornersGame().WriteTo(Local("game")); }

    std::filesystem::path Local(const QString& name) const { return std::filesystem::path(Path(name).toStdString()); }

    void ChooseGameFolder(const QString& folder) {
        Answer({Choose(folder)});
        Trigger("ModellnamenausSpielordner1");
        ExpectAllAnswered();
        // Read in the background; the windows take it after.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !form1_->ReadingGameFolder(); }, 10000));
        for (const ShownBox& box : boxes_) ADD_FAILURE() << box.text.toStdString();
    }

    // The folder's file of this name, as the map numbers them.
    std::size_t FileNamed(const char* name) const {
        const MapFolder* folder = view_->Folder();
        EXPECT_NE(folder, nullptr);
        for (std::size_t f = 0; folder && f < folder->files.size(); ++f)
            if (folder->files[f].name == name) return f;
        ADD_FAILURE() << "no file " << name;
        return 0;
    }

    std::vector<std::string> LegendNames() const {
        std::vector<std::string> names;
        for (const MapView::LegendLine& line : view_->Legend())
            names.push_back(view_->Folder()->files[line.file].name + " " + std::to_string(line.count));
        return names;
    }

    bool AnyFileColourNear(const QImage& picture, QPointF at) const {
        for (std::size_t f = 0; f < view_->Folder()->files.size(); ++f)
            if (ColourNear(picture, at, MapFileColour(f), 2)) return true;
        return false;
    }

};

TEST_F(MapFolderTest, TheFoldersOtherFilesLieBeneathInTheirColoursWithALegend) {
    OpenMap(BinaryFile(kWorld, kWorldCars));
    ChooseGameFolder(Path("game"));
    const QImage picture = Picture();
    if (const char* keep = std::getenv("VELMORA_MAP_PICTURE")) map_->grab().save(QString::fromLocal8Bit(keep));
    const auto at = [&](double x, double y) { return view_->ToScreen(x, y); };
    // clang-format off
    const struct { const char* file; double x, y; } rows[] = {
        {"LAE2.ipl",        -2000,  2000},
        {"LAn.ipl",         -2000, -2000},
        {"lan_stream0.ipl",  2000, -2000},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        EXPECT_TRUE(ColourNear(picture, at(row.x, row.y), MapFileColour(FileNamed(row.file))));
    }
    EXPECT_NE(MapFileColour(FileNamed("LAn.ipl")), MapFileColour(FileNamed("lan_stream0.ipl")));
    // The archive's namesake of the open file is the open file: not drawn.
    EXPECT_FALSE(AnyFileColourNear(picture, at(0, -2000)));
    // The open file's own points stay on top, in their own colour.
    EXPECT_TRUE(ColourNear(picture, at(0, 0), kInstanceColour, 0));

    // Most points first; ties in the game's load order (its archives first).
    EXPECT_EQ(LegendNames(), (std::vector<std::string>{"LAE2.ipl 2", "lan_stream0.ipl 1", "LAn.ipl 1"}));
    EXPECT_EQ(view_->LegendMore(), 0u);
    EXPECT_EQ(Panel("KarteSpielordner1"), QStringLiteral("4 instances of the game folder beneath"));
    // Zoomed into the south-west, the legend names only what is in view.
    view_->CentreOn(QPointF(-2000, -2000));
    view_->ZoomBy(8.0, QPointF(kWidth / 2.0, kHeight / 2.0));
    Picture();
    EXPECT_EQ(LegendNames(), std::vector<std::string>{"LAn.ipl 1"});
    Trigger("Deutsch1");
    EXPECT_EQ(Panel("KarteSpielordner1"), QStringLiteral("4 Instanzen des Spielordners darunter"));
}

TEST_F(MapFolderTest, TheTooltipSaysTheFileTheLineOrRecordAndTheModelsName) {
    OpenMap(BinaryFile(kWorld, kWorldCars));
    ChooseGameFolder(Path("game"));
    // clang-format off
    const struct { const char* name; double x, y; const char* text; } rows[] = {
        {"a text IPL's line", -2000, -2000,
         "data/maps/LA/LAn.ipl: line 3\nModel 501 (house_b)\nPosition -2000.00000, -2000.00000, 7.00000\nInterior 0\nLOD none"},
        {"a stream IPL's record", 2000, -2000,
         "models/gta3.img/lan_stream0.ipl: record 1\nModel 501 (house_b)\nPosition 2000.00000, -2000.00000, 5.00000\nInterior 0\nLOD 0"},
        {"the open file's own point, named", 1000, -1000,
         "lae2_stream0.ipl: record 6 (line 7)\nModel 105 (pier_lae2)\nPosition 1000.00000, -1000.00000, 5.00000\nInterior 0\n"
         "LOD 0 -> LAE2.ipl line 2 (4012, lod_pier)"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TooltipAt(view_->ToScreen(row.x, row.y)), QString::fromUtf8(row.text));
    }
    // The open file's namesake in the archive is no point to hover.
    EXPECT_FALSE(view_->FaintPointAt(view_->ToScreen(0, -2000)).has_value());
    EXPECT_FALSE(view_->PointAt(view_->ToScreen(0, -2000)).has_value());
}

// The folder's copy of the text IPL comes before one beside the file: here
// the one beside puts the LOD target elsewhere.
TEST_F(MapFolderTest, LodsLinkToTheFoldersTextIpl) {
    WriteBytes(Path("LAE2.IPL"), Lines({"inst", "4012, lod_pier, 0, -2500, 0, 7, 0, 0, 0, 1, -1", "end"}));
    OpenMap(BinaryFile(kWorld, kWorldCars));
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("LODs from LAE2.IPL, 1 LOD points nowhere"));
    ChooseGameFolder(Path("game"));
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("LODs from data/maps/LA/LAE2.ipl, 1 LOD points nowhere"));
    const QImage picture = Picture();
    const auto at = [&](double x, double y) { return view_->ToScreen(x, y); };
    // From (1000, -1000) to the folder's (2000, 1000), not to (-2500, 0).
    EXPECT_TRUE(ColourNear(picture, at(1500, 0), kLinkColour));
    EXPECT_FALSE(ColourNear(picture, at(-750, -500), kLinkColour, 2));
    // LOD 7 is past the folder's two instances: red from the point.
    EXPECT_TRUE(ColourNear(picture, at(-1000, -1000) + QPointF(8, -8), kBrokenColour));
}

TEST_F(MapFolderTest, AnotherFolderOrFileChangesWhatTheOpenMapShows) {
    testing::GameFolder other;
    other.Add("data/default.dat", "");
    other.Add("data/gta.dat", Lines({"IPL DATA\\MAPS\\SF\\SFE.IPL"}));
    other.Add("data/maps/SF/sfe.ipl", Lines({"inst", "9000, sf_hut, 0, 500, 500, 7, 0, 0, 0, 1, -1", "end"}));
    other.WriteTo(Local("other"));

    OpenMap(BinaryFile(kWorld, kWorldCars));
    ChooseGameFolder(Path("game"));
    ASSERT_EQ(view_->FaintCount(), 4u);
    ChooseGameFolder(Path("other"));
    EXPECT_EQ(view_->FaintCount(), 1u);
    const QImage picture = Picture();
    EXPECT_EQ(LegendNames(), std::vector<std::string>{"sfe.ipl 1"});
    EXPECT_EQ(Panel("KarteSpielordner1"), QStringLiteral("1 instance of the game folder beneath"));
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("No lae2.ipl in the game folder or beside the file: no LOD links"));
    EXPECT_TRUE(ColourNear(picture, view_->ToScreen(500, 500), MapFileColour(0)));
    EXPECT_FALSE(AnyFileColourNear(picture, view_->ToScreen(-2000, -2000)));
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - lae2_stream0.ipl"));
    EXPECT_EQ(view_->DescribePoint(0).section('\n', 1, 1), QStringLiteral("Model 100")) << "the new folder names no 100";

    // Back to the first folder, and another file opened: now the archive's
    // lae2_stream0.ipl is another file, and sfe's namesake is left out.
    ChooseGameFolder(Path("game"));
    WriteBytes(Path("LAN_STREAM0.IPL"), BinaryFile({Instance(-3000, -3000, 1), Instance(3000, 3000, 1)}, {}));
    Answer({Choose(Path("LAN_STREAM0.IPL"))});
    Trigger("ffnen1");
    EXPECT_EQ(map_->windowTitle(), QStringLiteral("Map - LAN_STREAM0.IPL"));
    EXPECT_EQ(view_->FaintCount(), 4u);
    EXPECT_EQ(Panel("KarteLods1"), QStringLiteral("LODs from data/maps/LA/LAn.ipl"));
    const MapFolder* folder = view_->Folder();
    Picture();
    std::vector<std::string> drawn;
    for (const MapView::LegendLine& line : view_->Legend()) drawn.push_back(folder->files[line.file].name);
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"LAE2.ipl", "LAn.ipl", "lae2_stream0.ipl"}));
}

// Many files in view: the most points first, a few lines, then how many more.
TEST_F(MapTest, TheLegendNamesTheFilesWithMostPointsInViewAndCountsTheRest) {
    OpenMap(BinaryFile({Instance(-3000, -3000, 1), Instance(3000, 3000, 1)}, {}), "corners.ipl");
    auto folder = std::make_shared<MapFolder>();
    // File f holds f + 1 points in a row, so file 8 has the most.
    for (std::uint32_t f = 0; f < 9; ++f) {
        folder->files.push_back({"data/f" + std::to_string(f) + ".ipl", "f" + std::to_string(f) + ".ipl", false,
                                 static_cast<std::uint32_t>(folder->points.size()), f + 1});
        for (std::uint32_t k = 0; k <= f; ++k) {
            folder->points.x.push_back(-2500.0f + 500.0f * static_cast<float>(f));
            folder->points.y.push_back(-2000.0f + 400.0f * static_cast<float>(k));
            folder->points.z.push_back(0);
            folder->points.model.push_back(1);
            folder->points.lod.push_back(-1);
            folder->points.interior.push_back(0);
            folder->points.flags.push_back(0);
            folder->number.push_back(k + 2);
            folder->file.push_back(static_cast<std::uint16_t>(f));
        }
    }
    folder->points.instances = folder->points.size();
    folder->points.bounds = {-2500, -2000, 1500, 1200, false};
    view_->SetFolder(folder, "corners.ipl");
    const QImage picture = Picture();
    std::vector<std::uint32_t> files, counts;
    for (const MapView::LegendLine& line : view_->Legend()) {
        files.push_back(line.file);
        counts.push_back(line.count);
    }
    EXPECT_EQ(files, (std::vector<std::uint32_t>{8, 7, 6, 5, 4, 3}));
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{9, 8, 7, 6, 5, 4}));
    EXPECT_EQ(view_->LegendMore(), 3u);
    EXPECT_EQ(MapText(MapTextId::LegendMore, MenuLanguage::English, 3), QStringLiteral("… and 3 more files"));
    EXPECT_EQ(MapText(MapTextId::LegendMore, MenuLanguage::German, 1), QStringLiteral("… und 1 weitere Datei"));
    // The legend's box stands in the top right corner, over the map.
    EXPECT_NE(picture.pixelColor(kWidth - 10, 10), kMapBackground);
}

}  // namespace
}  // namespace velmora::test
