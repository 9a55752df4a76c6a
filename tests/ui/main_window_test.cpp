/*
 * Checks the main window, the converting window and the dialogs reached from them: captions and
 * access keys in both languages, sizes and places, the two lists, the status bar and leaving the
 * program. A test that needs a file queues the file dialog's reply with Answer before Trigger
 * fires the menu command, because the command asks while it runs. The language tests hold the
 * menus against kItemKeys and the caption table. The German test gathers a window's texts with
 * ShownTexts and hands them to EnglishIn, whose list must come back empty.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTest>

#include "AccessKeys.h"
#include "ArchiveEntryChooser.h"
#include "BackgroundWork.h"
#include "EntryNameDialog.h"
#include "FindingsForm.h"
#include "ListingModel.h"
#include "ListingView.h"
#include "MenuCaptions.h"
#include "TextView.h"
#include "Unit2.h"
#include "map/MapForm.h"
#include "support/ipl_file.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

using MainWindow = UiTest;

// The main window's items and the access key each gets among its siblings;
// their captions are the caption table's (MenuCaptions.h).
struct ItemKeys {
    // Object name of a menu or of an action; MarkedCaptionOf looks for either.
    const char* item;
    // Upper case, because ExpectLanguage turns it straight into a Qt::Key, and Qt's key code for a
    // letter is the code of its upper-case character, Ö included.
    char16_t german_key;
    char16_t english_key;
};

// A key has to be unique only within its own menu: the English S serves both Speichern1 and
// ZeigeConverting1, which lie in different menus.
const ItemKeys kItemKeys[] = {
    {"Datei1", u'D', u'F'},
    {"ffnen1", u'Ö', u'O'},
    {"AusIMGArchivffnen1", u'A', u'P'},
    {"Speichern1", u'S', u'S'},
    {"Beenden1", u'B', u'E'},
    {"Extra1", u'E', u'E'},
    {"ZeigeConverting1", u'Z', u'S'},
    {"KonverterIPLtoBnryIPL1", u'K', u'C'},
    {"KonverterIPLinIMG1", u'O', u'O'},
    {"Karte1", u'A', u'M'},
    {"ModellnamenausSpielordner1", u'M', u'D'},
    {"LODVerweisePruefen1", u'L', u'H'},
    {"Sprache1", u'S', u'L'},
    {"Deutsch1", u'D', u'G'},
    {"Englisch1", u'E', u'E'},
    {"Hilfe1", u'H', u'H'},
    {"About1", u'A', u'A'},
};

// Adds the check of a whole language state, so a test only switches and then asks whether every
// item has followed.
class LanguageTest : public MainWindow {
protected:
    // The caption as the menu holds it, access-key mark included.
    QString MarkedCaptionOf(const char* item) const {
        // A submenu carries its name on the QMenu, not on the action that stands for it, so the
        // menu is tried first and plain items fall through to the action.
        if (auto* menu = form1_->findChild<QMenu*>(QString::fromLatin1(item))) return menu->title();
        return Find<QAction>(item)->text();
    }

    // Compares every row of kItemKeys and then the state around it. The checks are EXPECTs, so one
    // run reports each item that is wrong, not just the first.
    void ExpectLanguage(bool english) {
        for (const ItemKeys& row : kItemKeys) {
            SCOPED_TRACE(row.item);
            const QString marked = MarkedCaptionOf(row.item);
            const QString caption = MenuCaptionOf(QString::fromLatin1(row.item),
                                                  english ? MenuLanguage::English : MenuLanguage::German);
            // Two empty strings would compare equal in the next check, so an empty caption is
            // ruled out first.
            EXPECT_FALSE(caption.isEmpty()) << "the caption table has the item";
            EXPECT_EQ(WithoutAccessKey(marked), caption);
            // What the menu answers to, and underlines.
            const QChar key = english ? row.english_key : row.german_key;
            // Qt reads the key from the letter after the mark: for Datei1 in English the marked
            // caption must yield Alt+F, in German Alt+D. A caption without a mark yields an empty
            // sequence and fails.
            EXPECT_EQ(QKeySequence::mnemonic(marked), QKeySequence(QKeyCombination(
                                                          Qt::AltModifier, Qt::Key(key.unicode()))))
                << marked.toStdString();
        }
        // The two language items work as a pair: exactly one is ticked, whichever was chosen last.
        EXPECT_EQ(Find<QAction>("Englisch1")->isChecked(), english);
        EXPECT_EQ(Find<QAction>("Deutsch1")->isChecked(), !english);
        // Stays disabled in both languages; a switch must not enable it. The window title is
        // likewise the same in both.
        EXPECT_FALSE(Find<QAction>("About1")->isEnabled());
        EXPECT_EQ(form1_->windowTitle(), QStringLiteral("Velmora by Tarrick"));
    }
};

// Each language is also chosen twice in a row: picking the current one again must neither change
// the captions nor take its tick away, as a plain checkable action would on a second trigger.
TEST_F(LanguageTest, StartsInEnglishAndSwitchesBothWays) {
    ExpectLanguage(true);
    const struct {
        const char* item;
        bool english;
    } steps[] = {{"Deutsch1", false}, {"Deutsch1", false}, {"Englisch1", true},
                 {"Englisch1", true}, {"Deutsch1", false}, {"Englisch1", true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.item);
        Trigger(step.item);
        ExpectLanguage(step.english);
    }
}

// Alt and a menu's key open it, and an item's key in the open menu chooses
// it, in either language.
TEST_F(LanguageTest, AccessKeysOpenMenusAndChooseItems) {
    struct Row {
        const char* name;
        const char* language;  // the language command chosen first
        Qt::Key menu_key;
        char16_t item_key;  // typed in the open menu
        // Object name of the action that must fire.
        const char* chosen;
    };
    // clang-format off
    const Row rows[] = {
        {"English File Open",          "Englisch1", Qt::Key_F, u'o', "ffnen1"},
        {"English File Save",          "Englisch1", Qt::Key_F, u's', "Speichern1"},
        {"English File Open archive",  "Englisch1", Qt::Key_F, u'p', "AusIMGArchivffnen1"},
        {"English Extra Converter",    "Englisch1", Qt::Key_E, u'c', "KonverterIPLtoBnryIPL1"},
        {"English Extra Model names",  "Englisch1", Qt::Key_E, u'd', "ModellnamenausSpielordner1"},
        {"English Extra into archive", "Englisch1", Qt::Key_E, u'o', "KonverterIPLinIMG1"},
        {"German Datei Oeffnen",       "Deutsch1",  Qt::Key_D, u'ö', "ffnen1"},
        {"German Datei Speichern",     "Deutsch1",  Qt::Key_D, u's', "Speichern1"},
        {"German Extra Konverter",     "Deutsch1",  Qt::Key_E, u'k', "KonverterIPLtoBnryIPL1"},
        {"German Extra Modellnamen",   "Deutsch1",  Qt::Key_E, u'm', "ModellnamenausSpielordner1"},
        {"German Extra in Archiv",     "Deutsch1",  Qt::Key_E, u'o', "KonverterIPLinIMG1"},
    };
    // clang-format on
    form1_->activateWindow();
    // Qt matches Alt shortcuts only for the active window, so without this wait the first key
    // could go nowhere.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form1_.get()));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Trigger(row.language);
        // Counts from before the first key, so a trigger at any point of the sequence is seen.
        QSignalSpy chosen(Find<QAction>(row.chosen), &QAction::triggered);
        Answer({Cancel()});  // each of these asks for a file first
        QTest::keyClick(form1_.get(), row.menu_key, Qt::AltModifier);
        // The opened menu is the active popup. If Alt and the key opened nothing, the cast gives
        // null and the test ends here, before a key is sent to it.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        const QChar typed(row.item_key);
        // Key code and text are given apart so that letters beyond ASCII work too: ö goes in as
        // the key Ö with the text "ö".
        QTest::sendKeyEvent(QTest::Click, menu, Qt::Key(typed.toUpper().unicode()), QString(typed),
                            Qt::NoModifier);
        // Exactly one: a key that two items of the menu shared would only move the highlight and
        // trigger nothing.
        EXPECT_EQ(chosen.count(), 1);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The queued Cancel must have been used up, which shows that the command really ran as far
        // as its file dialog.
        ExpectAllAnswered();
    }
}

// Order counts as well as presence, since the name lists are compared element by element.
TEST_F(MainWindow, MenuHoldsEveryItemInItsPlace) {
    auto names = [](QMenu* menu) {
        QStringList found;
        // An action that opens a submenu is listed under the submenu's name, so Sprache1 appears
        // in Extra1 like any other item.
        for (QAction* action : menu->actions())
            found << (action->menu() ? action->menu()->objectName() : action->objectName());
        return found;
    };
    QStringList top;
    for (QAction* action : form1_->menuBar()->actions()) top << action->menu()->objectName();
    EXPECT_EQ(top, (QStringList{"Datei1", "Extra1", "Hilfe1"}));
    EXPECT_EQ(names(Find<QMenu>("Datei1")),
              (QStringList{"ffnen1", "AusIMGArchivffnen1", "Speichern1", "Beenden1"}));
    EXPECT_EQ(names(Find<QMenu>("Extra1")),
              (QStringList{"ZeigeConverting1", "KonverterIPLtoBnryIPL1", "KonverterIPLinIMG1", "Karte1", "ModellnamenausSpielordner1",
                           "LODVerweisePruefen1", "Sprache1"}));
    EXPECT_EQ(names(Find<QMenu>("Sprache1")), (QStringList{"Deutsch1", "Englisch1"}));
    EXPECT_EQ(names(Find<QMenu>("Hilfe1")), QStringList{"About1"});
    // Collects the three top menus and the contents of the four menus: 3 + 4 + 7 + 2 + 1 = 17, the
    // same number as the rows of kItemKeys. A new item has to be added to both.
    QList<QAction*> items = form1_->menuBar()->actions();
    for (const char* menu : {"Datei1", "Extra1", "Sprache1", "Hilfe1"}) items += Find<QMenu>(menu)->actions();
    ASSERT_EQ(items.size(), 17);
    for (QAction* action : items) {
        SCOPED_TRACE(action->objectName().toStdString());
        // Only the map has a shortcut of its own.
        EXPECT_EQ(action->shortcut(), action->objectName() == QStringLiteral("Karte1")
                                          ? QKeySequence(Qt::CTRL | Qt::Key_M)
                                          : QKeySequence());
        // No file has been opened in this test, so the two named items are the disabled ones and
        // everything else can be chosen at once.
        const QString name = action->menu() ? action->menu()->objectName() : action->objectName();
        // The check needs an open file.
        EXPECT_EQ(action->isEnabled(), name != QStringLiteral("About1") && name != QStringLiteral("LODVerweisePruefen1"));
    }
}

TEST_F(MainWindow, StandsAtItsPlaceWithAFixedClientAreaBelowTheMenu) {
    EXPECT_EQ(form1_->objectName(), QStringLiteral("Form1"));
    EXPECT_EQ(form1_->pos(), QPoint(271, 236));
    QWidget* client = form1_->centralWidget();
    EXPECT_EQ(client->size(), QSize(529, 284));
    // QFont gives back the family that was asked for, not the one found, so this holds on a
    // machine without the font.
    EXPECT_EQ(client->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(client->font().pixelSize(), 11);
    EXPECT_GE(client->y(), form1_->menuBar()->geometry().bottom());
    // Equal minimum and maximum sizes are what keep the user from resizing the window; the missing
    // maximize button goes with that.
    EXPECT_EQ(form1_->minimumSize(), form1_->maximumSize());
    EXPECT_FALSE(form1_->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form1_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(form1_->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(form1_->windowIcon().isNull());
    EXPECT_EQ(form1_->windowIcon().availableSizes(), QList<QSize>{QSize(32, 32)});
}

TEST_F(MainWindow, ShowsOneListThatCoversTheHeaderList) {
    auto* header = Find<QListView>("ListBox1");
    auto* listing = Find<QListView>("ListBox2");
    // Both lists start at the same corner with the same width. The header list ends at y 128 and
    // the listing at y 256, so the listing hides it whole.
    EXPECT_EQ(header->geometry(), QRect(8, 8, 513, 121));
    EXPECT_EQ(listing->geometry(), QRect(8, 8, 513, 249));
    QWidget* client = form1_->centralWidget();
    // The first two points lie inside both lists, where the listing has to be on top; the third
    // lies below the header list, near the listing's far corner.
    for (const QPoint at : {QPoint(10, 10), QPoint(260, 100), QPoint(519, 255)}) {
        SCOPED_TRACE(at.x());
        QWidget* shown = client->childAt(at);
        // childAt returns the deepest widget, normally the list's viewport, hence the ancestor
        // test beside the plain comparison.
        EXPECT_TRUE(shown && (shown == listing || listing->isAncestorOf(shown)));
    }
    EXPECT_EQ(header->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(listing->selectionMode(), QAbstractItemView::ExtendedSelection);
    for (QListView* list : {header, listing}) {
        SCOPED_TRACE(list->objectName().toStdString());
        EXPECT_TRUE(list->uniformItemSizes());
        EXPECT_EQ(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        EXPECT_EQ(list->textElideMode(), Qt::ElideNone);
    }
    // Tab goes from the header list to the listing.
    QWidget* next = header->nextInFocusChain();
    while (next != header && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    // The loop above steps over widgets that Tab does not stop at. Had it found no other stop, it
    // would have come round to the header list and failed here.
    EXPECT_EQ(next, listing);
}

TEST_F(MainWindow, RowsAre13PixelsAndAsWideAsTheList) {
    WriteBytes(Path("a.ipl"), SmallFile());
    Answer({Choose(Path("a.ipl"))});
    Trigger("ffnen1");
    auto* listing = Find<QListView>("ListBox2");
    // Row 0 is the section line "inst", so row 1 is the first instance.
    const QRect row = listing->visualRect(listing->model()->index(1, 0));
    EXPECT_EQ(row.height(), ListingModel::kRowHeight);
    EXPECT_GE(row.width(), listing->viewport()->width() - 2);
    // A maximum of 0 leaves nothing to scroll sideways, by keys or wheel either; hiding the scroll
    // bar alone would not ensure that.
    EXPECT_EQ(listing->horizontalScrollBar()->maximum(), 0);
}

// A listing longer than the rows the list lays out before it first paints:
// right after Open, before any event has run, a row far down is still
// reached as the findings and the map reach one, and as Ctrl+End does.
TEST_F(MainWindow, ReachesEveryRowOfAListingLongerThanABatchAtOnce) {
    // Tied to the view's own batch size, so the listing stays longer than one batch if that
    // constant changes.
    const int instances = ListingView::kRowsLaidOutAtOnce + 1000;
    WriteBytes(Path("long.ipl"), BinaryFile(std::vector<TInstRecord>(instances, FirstInstance()), {OnlyCar()}));
    struct Reach {
        const char* how;
        std::function<void(QListView&)> go;
    };
    const Reach reaches[] = {
        {"scrollTo", [](QListView& list) {
             list.scrollTo(list.model()->index(list.model()->rowCount() - 1, 0));
         }},
        {"Ctrl+End", [](QListView& list) {
             // From the first row, as after a click on it.
             list.setCurrentIndex(list.model()->index(0, 0));
             QTest::keyClick(&list, Qt::Key_End, Qt::ControlModifier);
         }},
    };
    for (const Reach& reach : reaches) {
        SCOPED_TRACE(reach.how);
        // The file is opened anew for each way of reaching the end: the events run at the end of a
        // round complete the layout, and the next way would no longer meet an unfinished one.
        Answer({Choose(Path("long.ipl"))});
        Trigger("ffnen1");
        auto* listing = Find<QListView>("ListBox2");
        const int rows = listing->model()->rowCount();
        ASSERT_EQ(rows, instances + 5);  // inst, end, cars, the car, end
        reach.go(*listing);
        // visualRect is in viewport coordinates, so the row counts as reached only if its whole
        // rectangle lies inside the viewport, not just its upper edge.
        const QRect last = listing->visualRect(listing->model()->index(rows - 1, 0));
        EXPECT_TRUE(listing->viewport()->rect().contains(last)) << last.y();
        // Once the events have run, the scroll bar spans every row.
        listing->scrollToTop();
        // Lets the layout still pending finish; the second trip to the end then goes by the final
        // scroll range.
        QApplication::processEvents();
        listing->scrollToBottom();
        EXPECT_TRUE(listing->viewport()->rect().contains(
            listing->visualRect(listing->model()->index(rows - 1, 0))));
        // Leaves the end again, so that the next way has to get there by itself.
        listing->scrollToTop();
    }
    ExpectAllAnswered();
}

TEST_F(MainWindow, StatusBarHasOnePanelThatSaysLoaded) {
    auto* status = Find<QStatusBar>("StatusBar1");
    // Fills the foot of the client area: 265 + 19 = 284, its full height, at its full width of
    // 529. The listing ends above it at 8 + 249 = 257.
    EXPECT_EQ(status->geometry(), QRect(0, 265, 529, 19));
    const QList<QLabel*> panels = status->findChildren<QLabel*>();
    // The label naming a game folder would be a second one here, so this also shows that there is
    // none before a folder is chosen.
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels[0]->text(), QStringLiteral(" Loaded ..."));
    // 50 pixels at the least, and never so narrow that the text is cut.
    EXPECT_GE(panels[0]->width(), 50);
    EXPECT_GE(panels[0]->width(), panels[0]->fontMetrics().horizontalAdvance(panels[0]->text()));
}

TEST_F(MainWindow, ExitClosesTheMainWindowWithoutAQuestion) {
    Trigger("Beenden1");
    EXPECT_FALSE(form1_->isVisible());
    // The fixture records message boxes in boxes_; an empty list means that nothing was asked on
    // the way out.
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(MainWindow, ConvertingWindowIsBuiltHiddenAtItsDesignedPlace) {
    EXPECT_FALSE(form2_->isVisible());
    EXPECT_EQ(form2_->objectName(), QStringLiteral("Form2"));
    EXPECT_EQ(form2_->windowTitle(), QStringLiteral("Converting ..."));
    EXPECT_EQ(form2_->pos(), QPoint(219, 270));
    EXPECT_EQ(form2_->minimumSize(), QSize(489, 265));
    EXPECT_EQ(form2_->maximumSize(), QSize(489, 265));
    EXPECT_EQ(form2_->windowType(), Qt::Tool);
    EXPECT_FALSE(form2_->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form2_->windowIcon().isNull());
    // Without this, Qt would count an open converting window as a reason to keep the program
    // running after the main window is closed.
    EXPECT_FALSE(form2_->testAttribute(Qt::WA_QuitOnClose));
    EXPECT_EQ(form2_->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form2_->font().pixelSize(), 11);

    auto* memo = Find<TextView>("Memo1");
    // Leaves 8 pixels on every side of the window's 489 by 265: 8 + 473 + 8 and 8 + 249 + 8.
    EXPECT_EQ(memo->geometry(), QRect(8, 8, 473, 249));
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(memo->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(memo->font().pixelSize(), 9);
    EXPECT_TRUE(memo->focusPolicy() & Qt::ClickFocus);
    EXPECT_TRUE(memo->lines().empty());
}

// Whether `object` lies in one of Qt's own file dialogs, which speak the
// language of Qt's translations, not the program's.
bool InFileDialog(const QObject* object) {
    // The walk begins with the object itself, so a file dialog counts as lying in one; a null
    // object is in none.
    for (; object; object = object->parent())
        if (qobject_cast<const QFileDialog*>(object)) return true;
    return false;
}

// Every text a window shows: its title, labels, buttons, menus, boxes'
// hints and lists' headers, without access-key marks.
QStringList ShownTexts(const QWidget& window) {
    // findChildren searches the whole tree and does not ask about visibility, so hidden widgets
    // are included and a window need not be shown to be read. Rows of list views are not
    // collected.
    QStringList texts{window.windowTitle()};
    const auto ours = [](const QObject* object) { return !InFileDialog(object); };
    for (const auto* label : window.findChildren<QLabel*>())
        if (ours(label)) texts << label->text();
    for (const auto* button : window.findChildren<QAbstractButton*>())
        if (ours(button)) texts << button->text();
    for (const auto* action : window.findChildren<QAction*>())
        if (ours(action)) texts << action->text();
    for (const auto* box : window.findChildren<QLineEdit*>())
        if (ours(box)) texts << box->placeholderText();
    for (const auto* box : window.findChildren<QComboBox*>())
        for (int i = 0; i < box->count() && ours(box); ++i) texts << box->itemText(i);
    for (const auto* tree : window.findChildren<QTreeWidget*>())
        for (int i = 0; i < tree->columnCount() && ours(tree); ++i) texts << tree->headerItem()->text(i);
    // Marks go before empty texts are dropped, so a text that was nothing but a mark disappears as
    // well.
    for (QString& text : texts) text.remove(QLatin1Char('&'));
    texts.removeAll(QString());
    return texts;
}

// The texts that are a caption's English where its German reads otherwise,
// counts and names in it taken as anything.
QStringList EnglishIn(const QStringList& texts) {
    QStringList english;
    for (const MenuCaption& row : kMenuCaptions) {
        for (const char* words : {row.english, row.english_one}) {
            // A caption without a singular form has a null here. Words spelled alike in both
            // languages are skipped, since finding them would not tell which language is shown.
            if (!words || QString::fromUtf8(words) == QString::fromUtf8(row.german)) continue;
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(
                QRegularExpression::escape(QString::fromUtf8(words)).replace(QStringLiteral("%1"), QStringLiteral(".+"))));
            for (const QString& text : texts)
                if (pattern.match(text).hasMatch()) english << text;
        }
    }
    // A text that fits two captions is listed twice, which does not matter to the callers: they
    // only compare the list with an empty one.
    return english;
}

// With the language set to German, each window of the program's own speaks
// German: a text it is known by, and no caption left in English.
TEST_F(MainWindow, EveryOwnWindowSpeaksGermanOnceChosen) {
    // Reaches the windows opened through the main window, such as the map further down; those
    // built directly in the table are given the language as an argument.
    Trigger("Deutsch1");
    const MenuLanguage german = MenuLanguage::German;
    std::vector<img::Entry> entries(1);
    entries[0].name = "lae2_stream0.ipl";
    // Only gives the findings windows a listing to point to. It is declared before the table, and
    // each window is destroyed at the end of its round, so it outlives them.
    QListView listing;
    const struct {
        const char* name;
        // Builds the window only when its row's turn comes, so just one of them exists at a time.
        std::function<std::unique_ptr<QWidget>()> make;
        QString known_by;
    } rows[] = {
        {"entry name", [&] { return std::make_unique<EntryNameDialog>(QStringLiteral("lae2_stream1.ipl"), 100, entries, nullptr, german); },
         QStringLiteral("F\u00FCgt einen neuen Eintrag hinzu.")},
        {"entry chooser", [&] {
             return std::make_unique<ArchiveEntryChooser>(QStringLiteral("gta3.img"),
                                                          std::vector<ListedEntry>{{QStringLiteral("a.ipl"), 2, 1, 0}}, german);
         },
         QStringLiteral("Tippen filtert nach Namen")},
        {"findings", [&] {
             return std::make_unique<TFindingsForm>(std::vector<check::Finding>{{"x.ipl", check::FindingAt::Record, 1, "LOD 7 is past"}},
                                                    "x.ipl", &listing, german);
         },
         QStringLiteral("LOD-Verweise pr\u00FCfen - 1 Befund")},
        {"empty findings", [&] { return std::make_unique<TFindingsForm>(std::vector<check::Finding>{}, "x.ipl", &listing, german); },
         QStringLiteral("LOD-Verweise pr\u00FCfen - 0 Befunde")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<QWidget> window = row.make();
        const QStringList texts = ShownTexts(*window);
        // Needed beside the search for English: a window that gave no texts at all would pass that
        // search.
        EXPECT_TRUE(texts.contains(row.known_by)) << texts.join(QStringLiteral(" | ")).toStdString();
        // Matches the rows "entry name" and "entry chooser", the two dialogs with a Cancel button;
        // "empty findings" does not begin this way.
        if (std::string_view(row.name).starts_with("entry")) {
            EXPECT_TRUE(texts.contains(QStringLiteral("Abbrechen")));
        }
        EXPECT_EQ(EnglishIn(texts), QStringList());
    }

    // A progress box, as long work shows it.
    QWidget owner;
    // Written by the worker and read by the test's thread, hence atomic.
    std::atomic<bool> stopped{false};
    BackgroundTask* task = RunInBackground(
        &owner, CaptionedProgressBox(QStringLiteral("SpielordnerLesen1"), german, ProgressUnit::Files),
        [&](const WorkProgress& progress) {
            while (progress(1, 620)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Set after the loop has heard the stop and before the throw that ends the work as
            // cancelled.
            stopped = true;
            throw Cancelled();
        },
        [](std::exception_ptr) {});
    // The box exists as soon as the work is started, even if its delay has not yet let it appear.
    ASSERT_NE(task->Box(), nullptr);
    QTest::qWait(250);  // a tick writes the count
    // Read while the work still runs. The worker keeps reporting 1 of 620, so the count in the
    // label is steady however often it is refreshed.
    const QStringList progress_texts = ShownTexts(*task->Box());
    EXPECT_TRUE(progress_texts.contains(QStringLiteral("Abbrechen"))) << progress_texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(progress_texts.contains(QStringLiteral("Spielordner wird gelesen ...\n1 von 620 Dateien")))
        << progress_texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(EnglishIn(progress_texts), QStringList());
    // Asks the work to stop and waits for its end, so the flag can be checked straight away and
    // the worker no longer uses the locals it captured by reference.
    FinishWorkOf(&owner);
    EXPECT_TRUE(stopped);

    // The question after a map's own text IPL failed.
    QStringList question;
    // The callback takes the place of showing the box: it copies the texts while the box is at
    // hand and answers no, so the test never blocks on a question.
    AskToConvertAsGame(german, [&](QMessageBox& box) {
        question = ShownTexts(box);
        return false;
    });
    // Fails too if the callback was never called, because the list would then be empty.
    EXPECT_TRUE(question.contains(QStringLiteral("Ja"))) << question.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(EnglishIn(question), QStringList());

    // The map window: its menus, area list, status and legend.
    WriteBytes(Path("lae2_stream0.ipl"), testing::SampleIplBytes(2, 1));
    // The sample's two instances and one car are what the map's status must count below, as "2
    // Instanzen, 1 Auto", with the singular for the car.
    Answer({Choose(Path("lae2_stream0.ipl"))});
    Trigger("ffnen1");
    ExpectAllAnswered();
    Trigger("Karte1");
    ASSERT_NE(MapWindow(), nullptr);
    const QStringList map = ShownTexts(*MapWindow());
    // One text for each part: the window title with the file's name, a menu, the area list and the
    // status.
    for (const QString& known : {QStringLiteral("Karte - lae2_stream0.ipl"), QStringLiteral("Bearbeiten"),
                                 QStringLiteral("Alle Bereiche"), QStringLiteral("2 Instanzen, 1 Auto")})
        EXPECT_TRUE(map.contains(known)) << known.toStdString() << " in " << map.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(EnglishIn(map), QStringList());
}

}  // namespace
}  // namespace velmora::test
