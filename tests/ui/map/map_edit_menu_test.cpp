// The map's Edit menu over an editing session, in a window of its own on
// the offscreen platform: the entries off without a session, Delete with
// and without LODs, the keys that move and turn, Undo and Redo naming what
// they undo, in English and German.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "MapEditMenu.h"
#include "MapEditSave.h"
#include "io/game_folder.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

namespace velmora {
namespace {

using velmora::testing::Text;

// A building at 10 with its LOD, and one at 30 with none.
velmora::testing::GameFolder SmallGame() {
    velmora::testing::GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", Text({
                                         "inst",
                                         "4900, lodlan_a, 0, 10, 0, 0, 0, 0, 0, 1, -1",
                                         "4000, lan_a, 0, 10, 0, 0, 0, 0, 0, 1, 0",
                                         "4000, lan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1",
                                         "end",
                                     }));
    game.Add("models/gta3.img", velmora::testing::ImgBuilder().Bytes());
    game.Add("models/gta_int.img", velmora::testing::ImgBuilder().Bytes());
    return game;
}

class MapEditMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        SmallGame().WriteTo(scratch_.path() / "game");
        const std::string folder = (scratch_.path() / "game").string();
        session_ = std::make_shared<map::MapEditSession>(
            folder, std::shared_ptr<const LoadedGameFolder>(ReadGameFolder(folder, {}, GameFolderPart::Whole)),
            game::Limits{});
        menu_.SetSelection([this] { return edit::Select(session_->Loaded(), selection_); });
        window_.resize(300, 200);
        window_.show();
        window_.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
    }

    // Inst line `i`'s x as the folder as edited holds it.
    float X(std::size_t i) const { return session_->Loaded().texts[0].insts[i].numbers.position[0]; }
    std::size_t Lines() const { return session_->Loaded().texts[0].insts.size(); }

    velmora::testing::TempFolder scratch_{"map-edit-menu"};
    QMainWindow window_;
    MapEditMenu menu_{window_, MenuLanguage::English};
    std::shared_ptr<map::MapEditSession> session_;
    edit::Selection selection_{4000, {10, 0, 0}, 0.5L, {}};
};

TEST_F(MapEditMenuTest, WithoutASessionEveryEntryIsOff) {
    for (QAction* action : {menu_.UndoAction(), menu_.RedoAction(), menu_.DeleteAction(), menu_.WithLodsAction()}) {
        SCOPED_TRACE(action->objectName().toStdString());
        EXPECT_FALSE(action->isEnabled());
    }
    QTest::keyClick(&window_, Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(menu_.Menu()->title().toStdString(), "Edit");
    EXPECT_TRUE(menu_.WithLodsAction()->isChecked());
}

TEST_F(MapEditMenuTest, DeleteTakesTheLodOnlyWhenWithLodsIsChecked) {
    const struct {
        bool with_lods;
        std::size_t lines_left;
        const char* undo;
    } rows[] = {
        {true, 1, "Undo: delete 1 instance"},
        {false, 2, "Undo: delete 1 instance"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.with_lods);
        menu_.SetSession(session_);
        menu_.WithLodsAction()->setChecked(row.with_lods);
        QSignalSpy changed(&menu_, &MapEditMenu::Changed);
        QTest::keyClick(&window_, Qt::Key_Delete);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(Lines(), row.lines_left);
        EXPECT_EQ(menu_.UndoAction()->text().toStdString(), row.undo);
        EXPECT_EQ(TitleMarked("Map - LAn.ipl", session_.get()).toStdString(), "*Map - LAn.ipl");
        QTest::keyClick(&window_, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Lines(), 3u);
        EXPECT_EQ(TitleMarked("Map - LAn.ipl", session_.get()).toStdString(), "Map - LAn.ipl");
    }
}

TEST_F(MapEditMenuTest, KeysMoveAndTurnAndUndoRedoToTheStartAndBack) {
    menu_.SetSession(session_);
    const struct {
        QKeyCombination keys;
        float lod_x, building_x;  // after the key; the LOD serves only the building, so moves with it
    } rows[] = {
        {Qt::AltModifier | Qt::Key_Right, 11, 11},
        {Qt::AltModifier | Qt::ShiftModifier | Qt::Key_Left, 1, 1},
        {Qt::AltModifier | Qt::Key_Up, 1, 1},
        {Qt::AltModifier | Qt::Key_PageDown, 1, 1},
    };
    selection_ = {4000, {10, 0, 0}, 0.5L, {}};
    for (const auto& row : rows) {
        SCOPED_TRACE(QKeySequence(row.keys).toString().toStdString());
        QTest::keyClick(&window_, row.keys.key(), row.keys.keyboardModifiers());
        EXPECT_EQ(X(0), row.lod_x);
        EXPECT_EQ(X(1), row.building_x);
        // The selection follows the building where the key put it.
        const auto& p = session_->Loaded().texts[0].insts[1].numbers.position;
        selection_ = {4000, {p[0], p[1], p[2]}, 0.5L, {}};
    }
    EXPECT_EQ(session_->Loaded().texts[0].insts[1].numbers.position[1], 1.0f);
    EXPECT_EQ(session_->Loaded().texts[0].insts[1].numbers.position[2], -1.0f);
    QTest::keyClick(&window_, Qt::Key_Comma, Qt::AltModifier);
    EXPECT_EQ(menu_.UndoAction()->text().toStdString(), "Undo: turn 1 instance");
    const std::string edited(session_->Loaded().texts[0].bytes);

    for (int i = 0; i < 5; ++i) QTest::keyClick(&window_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(menu_.UndoAction()->isEnabled());
    EXPECT_EQ(menu_.UndoAction()->text().toStdString(), "Undo");
    EXPECT_EQ(menu_.RedoAction()->text().toStdString(), "Redo: move 1 instance");
    EXPECT_EQ(X(0), 10.0f);
    EXPECT_FALSE(session_->Unsaved());
    for (int i = 0; i < 5; ++i) QTest::keyClick(&window_, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(menu_.RedoAction()->isEnabled());
    EXPECT_EQ(session_->Loaded().texts[0].bytes, edited);
}

TEST_F(MapEditMenuTest, GermanCaptionsNameTheStep) {
    menu_.SetSession(session_);
    menu_.ShowCaptions(MenuLanguage::German);
    QTest::keyClick(&window_, Qt::Key_Delete);
    EXPECT_EQ(menu_.Menu()->title().toStdString(), "Bearbeiten");
    EXPECT_EQ(menu_.UndoAction()->text().toStdString(), "Rückgängig: 1 Instanz löschen");
    EXPECT_EQ(menu_.DeleteAction()->text().toStdString(), "Löschen");
    EXPECT_EQ(menu_.WithLodsAction()->text().toStdString(), "Mit LODs");
    QTest::keyClick(&window_, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(menu_.RedoAction()->text().toStdString(), "Wiederholen: 1 Instanz löschen");
}

TEST_F(MapEditMenuTest, SaveWritesTheFolderOffTheWindowsThreadAndSaysHowManyFiles) {
    menu_.SetSession(session_);
    QTest::keyClick(&window_, Qt::Key_Delete);
    bool finished = false;
    QString status;
    SaveInBackground(&window_, session_, MenuLanguage::English, [&](std::exception_ptr failure, const QString& said) {
        EXPECT_FALSE(failure);
        status = said;
        finished = true;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    EXPECT_EQ(status.toStdString(), "Saved 1 file");
    EXPECT_FALSE(session_->Unsaved());
    EXPECT_EQ(velmora::testing::ReadFile(scratch_.path() / "game/data/Maps/LA/LAn.ipl"),
              Text({"inst", "4000, lan_a, 0, 30, 0, 0, 0, 0, 0, 1, -1", "end"}));
    EXPECT_EQ(SavedFilesText(3, MenuLanguage::German).toStdString(), "3 Dateien gespeichert");
}

TEST(MapCloseQuestion, OffersSaveDiscardAndCancelAndSaysWhichWasChosen) {
    const struct {
        MenuLanguage language;
        const char* text;
        std::vector<std::string> buttons;
        const char* clicked;  // nullptr: the box is closed
        CloseAnswer answer;
    } rows[] = {
        {MenuLanguage::English, "Save changes to the game folder?", {"Save", "Discard", "Cancel"}, "Save",
         CloseAnswer::Save},
        {MenuLanguage::English, "Save changes to the game folder?", {"Save", "Discard", "Cancel"}, "Discard",
         CloseAnswer::Discard},
        {MenuLanguage::English, "Save changes to the game folder?", {"Save", "Discard", "Cancel"}, "Cancel",
         CloseAnswer::Cancel},
        {MenuLanguage::English, "Save changes to the game folder?", {"Save", "Discard", "Cancel"}, nullptr,
         CloseAnswer::Cancel},
        {MenuLanguage::German, "Änderungen im Spielordner speichern?", {"Speichern", "Verwerfen", "Abbrechen"},
         "Verwerfen", CloseAnswer::Discard},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " " + (row.clicked ? row.clicked : "closed"));
        const CloseAnswer answer = AskToSaveChanges(row.language, [&](QMessageBox& box) {
            EXPECT_EQ(box.text().toStdString(), row.text);
            std::vector<std::string> buttons;
            for (QAbstractButton* button : box.buttons()) buttons.push_back(button->text().toStdString());
            std::sort(buttons.begin(), buttons.end());
            std::vector<std::string> expected = row.buttons;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(buttons, expected);
            for (QAbstractButton* button : box.buttons())
                if (row.clicked && button->text().toStdString() == row.clicked) button->click();
        });
        EXPECT_EQ(answer, row.answer);
    }
}

}  // namespace
}  // namespace velmora
