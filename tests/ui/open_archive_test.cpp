// Open from IMG archive: its dialog, the window that lists the archive's
// binary IPL entries, and the listing of the chosen one. Archives are built
// byte by byte.

#include <vector>

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

#include "support/img_builder.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

using velmora::testing::ImgBuilder;

// The names the chooser's list shows, in order.
QStringList ShownNames(const ArchiveEntryChooser& chooser) {
    // Returns an empty list when the window has no EntryList, so a missing widget shows up as a
    // failed comparison and not as a crash. Hidden rows are skipped because a row can stay in the
    // tree while the filter keeps it from view.
    QStringList names;
    const auto* list = chooser.findChild<QTreeWidget*>(QStringLiteral("EntryList"));
    for (int i = 0; list && i < list->topLevelItemCount(); ++i)
        if (!list->topLevelItem(i)->isHidden()) names << list->topLevelItem(i)->text(0);
    return names;
}

// Stands in for the user at the entry window. The constructor replaces the form's RunEntryChooser
// hook: each opening first records what the window offers, then hands it to choose_, whose answer
// goes back to the form. Tests set choose_ before triggering the command and check the recorded
// fields and the lists afterwards.
class OpenArchiveTest : public UiTest {
protected:
    OpenArchiveTest() {
        form1_->RunEntryChooser = [this](ArchiveEntryChooser& chooser) {
            caption_ = chooser.windowTitle();
            // Recorded before choose_ runs, so this is the list as first offered, before any
            // typing narrows it.
            offered_ = ShownNames(chooser);
            auto* list = chooser.findChild<QTreeWidget*>(QStringLiteral("EntryList"));
            // Joins the two count columns of each row, giving "2/1" for two instances and one car.
            // The list is appended to and not cleared, so a test that opens the window twice finds
            // both sets one after the other.
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                counts_ << list->topLevelItem(i)->text(1) + u'/' + list->topLevelItem(i)->text(2);
            // A test that leaves choose_ unset thereby says that no entry window may appear. The
            // check also keeps an empty std::function from being called, which would throw.
            if (!choose_) {
                ADD_FAILURE() << "unexpected entry window";
                return false;
            }
            return choose_(chooser);
        };
    }

    // A binary IPL entry, a text file, a later duplicate, an unsafe name and
    // a second binary IPL entry whose name differs in case.
    static std::string MixedArchive() {
        // Only the first and last of these five entries are expected in the window. The later
        // duplicate holds no records, so if it were taken in place of the first, the counts would
        // read 0/0 and not 2/1.
        ImgBuilder img;
        img.Add("lae2_stream3.ipl", SmallFile());
        img.Add("readme.txt", "not a binary ipl");
        img.Add("LAE2_STREAM3.IPL", BinaryFile({}, {}));
        img.Add("../escape.ipl", SmallFile());
        img.Add("Countn2_STREAM0.ipl", BinaryFile({FirstInstance()}, {}));
        return img.Bytes();
    }

    // Chooses from the archive at `path` through the File menu.
    void OpenFromArchive(const QString& path) {
        // The answer is set before the trigger because the file dialog comes up while the command
        // runs.
        Answer({Choose(path)});
        Trigger("AusIMGArchivffnen1");
        ExpectAllAnswered();
    }

    // How the user answers the entry window: types, clicks, presses keys on
    // it while it is shown, and says whether it was accepted.
    static std::function<bool(ArchiveEntryChooser&)> Typing(const QString& filter,
                                                            std::vector<Qt::Key> keys) {
        // Filter and keys are captured by value, since the returned function runs long after this
        // call has ended.
        return [filter, keys](ArchiveEntryChooser& chooser) {
            chooser.show();
            // The window is only shown, not run in a loop of its own, so the keys are sent once it
            // is on screen and the outcome is read from result() at the end.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&chooser));
            auto* box = chooser.findChild<QLineEdit*>(QStringLiteral("EntryFilter"));
            QTest::keyClicks(box, filter);
            // Keys go to the filter box, not to the list. Down and Return therefore work only if
            // the window passes them on from the box to the list.
            for (const Qt::Key key : keys) QTest::keyClick(box, key);
            return chooser.result() == QDialog::Accepted;
        };
    }

    // Lists a file of its own through Open, so what a command changes shows.
    void OpenFile(const std::string& bytes) {
        WriteBytes(Path("own.ipl"), bytes);
        Answer({Choose(Path("own.ipl"))});
        Trigger("ffnen1");
        ExpectAllAnswered();
    }

    // Answers the entry window: true takes the current entry, false cancels. Unset means that the
    // window is not expected.
    std::function<bool(ArchiveEntryChooser&)> choose_;
    QString caption_;
    QStringList offered_;
    QStringList counts_;
};

// The text file, the duplicate and the name with a path in it are left out, while the upper case
// STREAM0 name stays. The order is that of the archive and not alphabetical, which would put
// Countn2 before lae2.
TEST_F(OpenArchiveTest, ListsTheBinaryIplEntriesInDirectoryOrderWithTheirCounts) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    QFileDialog* seen = nullptr;
    choose_ = [](ArchiveEntryChooser&) { return false; };
    Answer({[&](QFileDialog& dialog) {
        seen = &dialog;
        return Choose(Path("gta3.img"))(dialog);
    }});
    Trigger("AusIMGArchivffnen1");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->nameFilters(), QStringList{"GTA San Andreas IMG archive (*.img)"});
    // The archive has a dialog of its own, apart from the one Open uses, so the filter and folder
    // of one do not carry over to the other.
    EXPECT_NE(seen, form1_->findChild<QFileDialog*>(QStringLiteral("od")));
    EXPECT_EQ(caption_, QStringLiteral("gta3.img"));
    EXPECT_EQ(offered_, (QStringList{"lae2_stream3.ipl", "Countn2_STREAM0.ipl"}));
    EXPECT_EQ(counts_, (QStringList{"2/1", "1/0"}));
    // Cancelled: nothing listed, nothing said.
    EXPECT_TRUE(Rows("ListBox2").isEmpty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OpenArchiveTest, TheDialogStartsInTheHomeFolderThenInTheFolderOfTheArchiveLastChosen) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    choose_ = [](ArchiveEntryChooser&) { return false; };
    QStringList folders;
    // The folder is noted before Choose acts on the dialog, as choosing a file may move it
    // elsewhere. Canonical paths are compared so that a symbolic link in the temporary or home
    // path makes no difference.
    const auto note_folder = [&](QFileDialog& dialog) {
        folders << QFileInfo(dialog.directory().path()).canonicalFilePath();
        return Choose(Path("gta3.img"))(dialog);
    };
    for (int time = 0; time < 2; ++time) {
        Answer({note_folder});
        Trigger("AusIMGArchivffnen1");
    }
    EXPECT_EQ(folders, (QStringList{QFileInfo(QDir::homePath()).canonicalFilePath(),
                                    QFileInfo(Path("gta3.img")).canonicalPath()}));
}

// Typed in upper case, LAE2 still finds lae2_stream3.ipl, and Return takes it.
TEST_F(OpenArchiveTest, TheChosenEntryIsListedAsOpenListsAFileAndSaveOffersItsName) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    choose_ = Typing(QStringLiteral("LAE2"), {Qt::Key_Return});
    OpenFromArchive(Path("gta3.img"));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);

    QStringList offered;
    // Accepts without choosing anything, so the file is written under the name the dialog itself
    // offered: the entry's name in the archive's folder.
    Answer({[&](QFileDialog& dialog) {
        offered = dialog.selectedFiles();
        return true;
    }});
    Trigger("Speichern1");
    EXPECT_EQ(offered, QStringList{Path("lae2_stream3.ipl")});
    EXPECT_EQ(ReadBytes(Path("lae2_stream3.ipl")), SavedText(kSmallListing));
}

// The entry's name belongs to Save of its listing: the Converter's save,
// which shares the dialog, offers nothing after it, before or after a
// cancelled Save; and Save does not offer it once another file is listed.
TEST_F(OpenArchiveTest, OnlySaveOfTheEntrysListingOffersItsName) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    WriteBytes(Path("source.ipl"), SavedText(kSmallListing));
    WriteBytes(Path("small.ipl"), SmallFile());
    // The returned function keeps a reference to the list, which must outlive the dialog.
    // Returning false cancels, so nothing is written.
    const auto offered = [](QStringList& into) {
        return [&into](QFileDialog& dialog) {
            into = dialog.selectedFiles();
            return false;
        };
    };
    // Reads the name field of Qt's own dialog directly, because selectedFiles() can return the
    // current folder when no name is entered and so would not show an empty field.
    const auto name_box = [](QFileDialog& dialog) {
        return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    };
    choose_ = Typing(QStringLiteral("LAE2"), {Qt::Key_Return});
    OpenFromArchive(Path("gta3.img"));

    // Starts as a text the dialog would not give. Left empty, it would equal the expected value
    // even if the dialog never came up.
    QString converter_name_box = QStringLiteral("unset");
    // The Converter asks twice: the first answer picks its source, the second looks at the save
    // dialog and cancels it.
    Answer({Choose(Path("source.ipl")), [&](QFileDialog& dialog) {
                converter_name_box = name_box(dialog);
                return false;
            }});
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_EQ(converter_name_box, QString());

    QStringList by_save;
    Answer({offered(by_save)});
    Trigger("Speichern1");
    EXPECT_EQ(by_save, QStringList{Path("lae2_stream3.ipl")});

    // The same again after the cancelled Save, which had put the entry's name into the shared
    // dialog. It must not linger there.
    converter_name_box = QStringLiteral("unset");
    Answer({Choose(Path("source.ipl")), [&](QFileDialog& dialog) {
                converter_name_box = name_box(dialog);
                return false;
            }});
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_EQ(converter_name_box, QString());

    // Another listing: its Save has no entry's name to offer.
    Answer({Choose(Path("small.ipl"))});
    Trigger("ffnen1");
    Answer({[&](QFileDialog& dialog) {
        converter_name_box = name_box(dialog);
        return false;
    }});
    Trigger("Speichern1");
    EXPECT_EQ(converter_name_box, QString());
    // The text compared above was already empty before the last Save, so this check is what shows
    // that its dialog did come up.
    ExpectAllAnswered();
    EXPECT_TRUE(boxes_.empty());
}

// Saving the entry's listing over its own archive would lose the archive.
TEST_F(OpenArchiveTest, SaveRefusesTheArchiveTheListingCameFrom) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    choose_ = Typing(QStringLiteral("LAE2"), {Qt::Key_Return});
    OpenFromArchive(Path("gta3.img"));
    Answer({Choose(Path("gta3.img"))});
    Trigger("Speichern1");
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("The output would replace the input itself."));
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    // The builder gives the same bytes for the same entries, so a fresh archive serves as the copy
    // to compare with.
    EXPECT_EQ(ReadBytes(Path("gta3.img")), MixedArchive());
}

// Each row answers the window in one way and states which names are left in view and what the main
// list shows afterwards.
TEST_F(OpenArchiveTest, TypingFiltersByNameAndEnterOrADoubleClickChooses) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    struct Row {
        const char* name;
        std::function<bool(ArchiveEntryChooser&)> answer;
        QStringList shown;
        QStringList listing;  // empty: nothing chosen
    };
    const auto double_click_second = [](ArchiveEntryChooser& chooser) {
        chooser.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&chooser));
        auto* list = chooser.findChild<QTreeWidget*>(QStringLiteral("EntryList"));
        QCoreApplication::processEvents();  // the rows laid out
        // An item's rectangle is in viewport coordinates and stays empty until the row is laid
        // out. The click goes to the whole window, so the point is mapped from the viewport to it
        // below.
        const QRect second = list->visualItemRect(list->topLevelItem(1));
        EXPECT_FALSE(second.isEmpty());
        // Through the window, as the system delivers a double click.
        QTest::mouseDClick(chooser.windowHandle(), Qt::LeftButton, {},
                           list->viewport()->mapTo(&chooser, second.center()));
        return chooser.result() == QDialog::Accepted;
    };
    // The second entry holds one instance and no cars, so its listing is the five lines inst, the
    // instance, end, cars, end.
    const QStringList countn2 = {"inst", kSmallListing[1], "end", "cars", "end"};
    // The listing of the empty file opened before each row. Finding it again shows that the
    // archive replaced nothing.
    const QStringList unchanged = {"inst", "end", "cars", "end"};
    const QStringList both = {"lae2_stream3.ipl", "Countn2_STREAM0.ipl"};
    // clang-format off
    const Row rows[] = {
        {"filter ignores case", Typing("countn", {Qt::Key_Return}),              {"Countn2_STREAM0.ipl"}, countn2},
        {"enter takes the first", Typing("", {Qt::Key_Return}),                  both,                    kSmallListing},
        {"down then enter",     Typing("", {Qt::Key_Down, Qt::Key_Return}),      both,                    countn2},
        {"down only moves",     Typing("", {Qt::Key_Down}),                      both,                    unchanged},
        {"nothing matches",     Typing("zzz", {Qt::Key_Return}),                 {},                      unchanged},
        {"escape",              Typing("lae", {Qt::Key_Escape}),                 {"lae2_stream3.ipl"},    unchanged},
        {"double click",        double_click_second,                              both,                    countn2},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Resets the list for each row. Otherwise the entry chosen in the row before could pass
        // for the result of this one.
        OpenFile(BinaryFile({}, {}));
        QStringList shown;
        choose_ = [&](ArchiveEntryChooser& chooser) {
            const bool chosen = row.answer(chooser);
            // Read after the answer, so these are the names the filter left, unlike offered_,
            // which holds the full list.
            shown = ShownNames(chooser);
            return chosen;
        };
        OpenFromArchive(Path("gta3.img"));
        EXPECT_EQ(shown, row.shown);
        EXPECT_EQ(Rows("ListBox2"), row.listing);
        EXPECT_TRUE(boxes_.empty());
    }
}

TEST_F(OpenArchiveTest, AnArchiveThatCannotBeListedSaysWhyAndKeepsTheLists) {
    ImgBuilder cut_directory;
    cut_directory.Add("a.ipl", SmallFile());
    // The header now claims 1000 entries although one was added, so the directory would reach
    // beyond the end of the file.
    cut_directory.count = 1000;
    ImgBuilder without_ipl;
    without_ipl.Add("a.txt", "text");
    // The first two archives are broken and give an error with the critical icon. The last is well
    // formed but has nothing to offer, which is a plain notice without an icon.
    const struct {
        const char* name;
        std::string bytes;
        const char* shown;
        QMessageBox::Icon icon;
    } rows[] = {
        {"version 1", "VER1" + std::string(4092, '\0'), "This isn't an IMG archive of version 2.",
         QMessageBox::Critical},
        {"directory past the end", cut_directory.Bytes(),
         "The archive's directory runs past the end of the file.", QMessageBox::Critical},
        {"no binary ipl", without_ipl.Bytes(), "This archive holds no binary ipl", QMessageBox::NoIcon},
    };
    choose_ = [](ArchiveEntryChooser&) { return false; };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A listing is put in place first, so that the check at the end can tell a kept list from
        // an empty one.
        OpenFile(SmallFile());
        boxes_.clear();
        WriteBytes(Path("a.img"), row.bytes);
        OpenFromArchive(Path("a.img"));
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QString::fromLatin1(row.shown));
        EXPECT_EQ(boxes_[0].icon, row.icon);
        EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    }
}

// choose_ stays unset, so an entry window appearing for an archive that cannot be opened would
// fail the test as well.
TEST_F(OpenArchiveTest, AMissingArchiveShowsTheSystemsReason) {
    OpenFromArchive(Path("missing.img"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                  .arg(Path("missing.img")));
}

TEST_F(OpenArchiveTest, AnEntryThatFailsPartwayKeepsTheLinesMadeBeforeIt) {
    TInstRecord bad = SecondInstance();
    bad.RotY = 0x7F800001;  // a signalling NaN
    ImgBuilder img;
    // The first instance converts and the second fails at its rotation, so the listing stops after
    // inst and one instance line, without the closing end.
    img.Add("nan_stream0.ipl", BinaryFile({FirstInstance(), bad}, {}));
    WriteBytes(Path("a.img"), img.Bytes());
    choose_ = Typing("", {Qt::Key_Return});
    OpenFromArchive(Path("a.img"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(Rows("ListBox2"), (QStringList{kSmallListing[0], kSmallListing[1]}));
}

TEST_F(OpenArchiveTest, AnArchiveDroppedOnTheWindowOpensAsOpenFromIMGArchiveDoes) {
    WriteBytes(Path("gta3.img"), MixedArchive());
    choose_ = Typing("lae2", {Qt::Key_Return});
    // The events hold only a pointer to the data, so it has to live until both have been
    // delivered.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(Path("gta3.img"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form1_.get(), &enter);
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form1_.get(), &drop);
    // No file dialog is answered here: the dropped path takes its place, while the entry window
    // still comes up with the same names.
    EXPECT_EQ(offered_, (QStringList{"lae2_stream3.ipl", "Countn2_STREAM0.ipl"}));
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace velmora::test
