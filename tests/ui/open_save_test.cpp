/*
 * Drives the main window through opening a binary IPL file, by menu or by drop, and saving its
 * listing as text. A test writes files into its own folder, sets the answers for the file dialogs,
 * triggers the menu action and then compares both lists, the message boxes, the status bar and the
 * bytes on disk. Answers have to be set before the trigger, because the dialogs come up while the
 * action runs. Message boxes collect in boxes_ over the whole test, so loops that expect one box
 * per row clear it between rows.
 */
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QScrollBar>
#include <QStatusBar>

#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

// Fixture for opening and, under the name SaveTest, for saving too. Drop tests derive from it to
// use the same helpers.
class OpenTest : public UiTest {
protected:
    void Open(const QString& path) {
        Answer({Choose(path)});
        Trigger("ffnen1");
        ExpectAllAnswered();
    }

    // Gives a test a known listing to start from. The ASSERT macros leave only this helper when
    // they fail, so the test calling it still runs on.
    void OpenSmallFile() {
        WriteBytes(Path("small.ipl"), SmallFile());
        Open(Path("small.ipl"));
        ASSERT_EQ(Rows("ListBox2"), kSmallListing);
        ASSERT_TRUE(boxes_.empty());
    }

    // Takes the first label found in the status bar and relies on there being one.
    QString StatusText() const {
        return Find<QStatusBar>("StatusBar1")->findChild<QLabel*>()->text();
    }
};

// Names beyond ASCII reach the files they name, opened and saved.
TEST_F(OpenTest, OpensAndSavesUnderNamesBeyondAscii) {
    // The folder must exist before the file can be written. Both it and the saved file have
    // letters beyond ASCII, so the folder part and the name part of the path are tested alike.
    QDir().mkpath(Path(QStringLiteral("J\u00FCrgen")));
    const QString source = Path(QStringLiteral("J\u00FCrgen/x.ipl"));
    WriteBytes(source, SmallFile());
    Open(source);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    const QString saved = Path(QStringLiteral("J\u00FCrgen/Stra\u00DFe.ipl"));
    Answer({Choose(saved)});
    Trigger("Speichern1");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadBytes(saved), SavedText(kSmallListing));
}

TEST_F(OpenTest, ShowsTheHeaderLinesAndTheListing) {
    OpenSmallFile();
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);
    // Nothing selected, nothing scrolled.
    auto* listing = Find<QListView>("ListBox2");
    EXPECT_FALSE(listing->selectionModel()->hasSelection());
    // The item just inside the top left corner is row 0, which shows that the view stands at its
    // very top.
    EXPECT_EQ(listing->indexAt(QPoint(2, 2)).row(), 0);
    EXPECT_EQ(StatusText(), QStringLiteral(" Loaded ..."));
}

TEST_F(OpenTest, OpenDialogStartsAtTheProgramAndAcceptsAnyTypedName) {
    WriteBytes(Path("small.ipl"), SmallFile());
    QString folder;
    QFileDialog* seen = nullptr;
    // The folder is read before Choose acts, since picking a file may change the dialog's folder.
    // The pointer is kept to look at the dialog's settings after it has closed.
    Answer({[&](QFileDialog& dialog) {
        seen = &dialog;
        folder = dialog.directory().path();
        return Choose(Path("small.ipl"))(dialog);
    }});
    Trigger("ffnen1");
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), QStringLiteral("od"));
    EXPECT_EQ(folder, QCoreApplication::applicationDirPath());
    EXPECT_EQ(seen->acceptMode(), QFileDialog::AcceptOpen);
    // AnyFile lets the dialog return a name that does not exist, so it is the program that reports
    // a missing file and not the dialog.
    EXPECT_EQ(seen->fileMode(), QFileDialog::AnyFile);
    EXPECT_EQ(seen->nameFilters(), QStringList{"GTA San Andreas (Binary) IPL-File (*.ipl)"});
    EXPECT_EQ(seen->selectedNameFilter(), QStringLiteral("GTA San Andreas (Binary) IPL-File (*.ipl)"));
    EXPECT_TRUE(seen->defaultSuffix().isEmpty());

    // The same dialog object comes back, offering the name chosen last.
    QStringList offered;
    QFileDialog* again = nullptr;
    // Cancels this time, so the listing checked at the end is still the one from the first
    // opening.
    Answer({[&](QFileDialog& dialog) {
        again = &dialog;
        offered = dialog.selectedFiles();
        return false;
    }});
    Trigger("ffnen1");
    // The same address shows that the dialog is kept and not made anew, which is how it can
    // remember the last name.
    EXPECT_EQ(again, seen);
    EXPECT_EQ(offered, QStringList{Path("small.ipl")});
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
}

TEST_F(OpenTest, ABareNameTypedFirstNamesAFileBesideTheProgram) {
    // A name without a folder is looked up in the program's folder, so it has to be one that no
    // real file there would have.
    const QString name = QStringLiteral("velmora-test-no-such-file.ipl");
    Open(name);
    ASSERT_EQ(boxes_.size(), 1u);
    // Passing both texts to one arg() call replaces both places at once, so a percent sign in the
    // folder's path is not taken for a placeholder.
    EXPECT_EQ(boxes_[0].text,
              QStringLiteral("Cannot open file \"%1/%2\". No such file or directory.")
                  .arg(QCoreApplication::applicationDirPath(), name));
}

// Dropping files on the window as a file manager does.
class DropTest : public OpenTest {
protected:
    // Returned by pointer because QMimeData cannot be copied. The caller keeps it alive while
    // events that point to it are delivered.
    static std::unique_ptr<QMimeData> Carrying(const QList<QUrl>& urls) {
        auto data = std::make_unique<QMimeData>();
        data->setUrls(urls);
        return data;
    }

    // Sends only the enter event and returns the accepted flag as the form left it. Nothing is
    // opened by this alone.
    bool Welcomes(const QMimeData& data) {
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form1_.get(), &enter);
        return enter.isAccepted();
    }

    // As a drag does: it enters the window, then drops.
    void Drop(const QMimeData& data) {
        // The result is not used: the drop is sent whether or not the form accepted the enter
        // event.
        Welcomes(data);
        QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form1_.get(), &drop);
    }
};

TEST_F(DropTest, AFileDroppedOnTheWindowOpensAsOpenOpensIt) {
    WriteBytes(Path("dropped.ipl"), SmallFile());
    const auto data = Carrying({QUrl::fromLocalFile(Path("dropped.ipl"))});
    EXPECT_TRUE(Welcomes(*data));
    Drop(*data);
    ExpectAllAnswered();
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);
    EXPECT_TRUE(boxes_.empty());

    // The same notices and errors as Open, the lists kept.
    WriteBytes(Path("text.ipl"), "inst\r\nend\r\n");
    // The temporary data lives until the end of the statement, and sendEvent returns only after
    // the form has handled the event, so the pointer stays valid throughout.
    Drop(*Carrying({QUrl::fromLocalFile(Path("text.ipl"))}));
    Drop(*Carrying({QUrl::fromLocalFile(Path("gone.ipl"))}));
    // Both drops add to boxes_ in order: first the notice for the text file, then the error for
    // the missing one.
    ASSERT_EQ(boxes_.size(), 2u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("This isn't a correct binary ipl"));
    EXPECT_EQ(boxes_[1].text, QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                                  .arg(Path("gone.ipl")));
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
}

// Refused are more than one file, an address that is not a local file, and a drag without any
// URLs.
TEST_F(DropTest, OnlyOneLocalFileIsWelcome) {
    const struct {
        const char* name;
        QList<QUrl> urls;
    } rows[] = {
        {"two files", {QUrl::fromLocalFile(Path("a.ipl")), QUrl::fromLocalFile(Path("b.ipl"))}},
        {"a web address", {QUrl(QStringLiteral("https://example.org/a.ipl"))}},
        {"nothing", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(Welcomes(*Carrying(row.urls)));
    }
}

// The second file has no records, so only the four frame lines remain. One line left over from the
// first listing would make the comparison fail.
TEST_F(OpenTest, ASecondFileReplacesEveryLine) {
    OpenSmallFile();
    WriteBytes(Path("empty.ipl"), BinaryFile({}, {}));
    Open(Path("empty.ipl"));
    EXPECT_EQ(Rows("ListBox2"), (QStringList{"inst", "end", "cars", "end"}));
    EXPECT_EQ(Rows("ListBox1")[1], QStringLiteral("noii: 0"));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(OpenTest, WrongMagicShowsTheNoticeAndKeepsTheLists) {
    // The first two rows are 4 + 72 = 76 bytes long and differ from the right magic in one letter
    // or in case. The last two are too short to hold four letters at all.
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"bnrz", "bnrz" + std::string(72, '\0')},
        {"upper case", "BNRY" + std::string(72, '\0')},
        {"three bytes", "bnr"},
        {"empty", ""},
    };
    OpenSmallFile();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        boxes_.clear();
        WriteBytes(Path("wrong.ipl"), row.bytes);
        Open(Path("wrong.ipl"));
        EXPECT_EQ(Rows("ListBox2"), kSmallListing);
        EXPECT_EQ(Rows("ListBox1"), kSmallHeader);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QStringLiteral("This isn't a correct binary ipl"));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::NoIcon);
        EXPECT_EQ(boxes_[0].title, ProgramTitle());
        // This is the text from the first, successful opening. The refused file leaves it as it
        // was.
        EXPECT_EQ(StatusText(), QStringLiteral(" Loaded ..."));
    }
}

TEST_F(OpenTest, WrongMagicKeepsTheSelectionAndTheScrollPlace) {
    // Forty instances give 1 + 40 + 3 = 44 lines, enough to scroll. Row 30 is therefore an
    // instance line, as row 0 is inst.
    WriteBytes(Path("long.ipl"), BinaryFile(std::vector<TInstRecord>(40, FirstInstance()), {}));
    Open(Path("long.ipl"));
    auto* listing = Find<QListView>("ListBox2");
    listing->selectionModel()->select(listing->model()->index(30, 0), QItemSelectionModel::Select);
    listing->scrollToBottom();
    // Lets the view finish its layout, so that the scroll position read next is final.
    QCoreApplication::processEvents();
    const int scrolled = listing->verticalScrollBar()->value();
    // At zero, the later comparison would hold even for a view that had been reset to its top.
    ASSERT_GT(scrolled, 0);

    WriteBytes(Path("wrong.ipl"), "bnrz" + std::string(72, '\0'));
    Open(Path("wrong.ipl"));
    // A change of the scroll position may come with a delayed layout, so pending events run before
    // it is compared.
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(listing->verticalScrollBar()->value(), scrolled);
    const QModelIndexList selected = listing->selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].row(), 30);
}

// Scrolled far down a long listing, another file opened starts at its top.
TEST_F(OpenTest, ANewlyListedFileStartsAtItsTop) {
    WriteBytes(Path("long.ipl"), BinaryFile(std::vector<TInstRecord>(200, FirstInstance()), {}));
    // The second file is long as well. With a short one the scroll range would shrink and bring
    // the view to the top by itself, proving nothing.
    WriteBytes(Path("other.ipl"), BinaryFile(std::vector<TInstRecord>(100, SecondInstance()), {}));
    Open(Path("long.ipl"));
    auto* listing = Find<QListView>("ListBox2");
    listing->scrollToBottom();
    QCoreApplication::processEvents();
    ASSERT_GT(listing->verticalScrollBar()->value(), 0);
    Open(Path("other.ipl"));
    QCoreApplication::processEvents();
    EXPECT_EQ(listing->verticalScrollBar()->value(), 0);
    EXPECT_EQ(listing->indexAt(QPoint(2, 2)).row(), 0);
}

TEST_F(OpenTest, AFileThatCannotBeOpenedShowsTheSystemsReason) {
    OpenSmallFile();
    // Each row pairs a path with the system's text for its error. The last is the test's own
    // folder, which exists but cannot be read as a file.
    const struct {
        QString path;
        const char* reason;
    } rows[] = {
        {Path("missing.ipl"), "No such file or directory"},
        {Path("no/such/folder/x.ipl"), "No such file or directory"},
        {Folder(), "Is a directory"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        boxes_.clear();
        Open(row.path);
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QStringLiteral("Cannot open file \"%1\". %2.")
                                      .arg(row.path, QString::fromLatin1(row.reason)));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
        EXPECT_EQ(Rows("ListBox2"), kSmallListing);
        EXPECT_EQ(StatusText(), QStringLiteral(" Loaded ..."));
    }
}

TEST_F(OpenTest, AFailurePartwayKeepsTheLinesMadeBeforeIt) {
    // Enough lines before that the list scrolls, so a view that missed the
    // change would keep its scroll range.
    WriteBytes(Path("long.ipl"), BinaryFile(std::vector<TInstRecord>(40, FirstInstance()), {}));
    Open(Path("long.ipl"));
    auto* listing = Find<QListView>("ListBox2");
    QCoreApplication::processEvents();
    ASSERT_GT(listing->verticalScrollBar()->maximum(), 0);

    TInstRecord bad = SecondInstance();
    bad.RotY = 0x7F800001;  // a signalling NaN
    // Two instances and one car, the same counts as in the small file, so the header lines can be
    // compared with kSmallHeader below.
    WriteBytes(Path("nan.ipl"), BinaryFile({FirstInstance(), bad}, {OnlyCar()}));
    Open(Path("nan.ipl"));
    // The 44 lines of the long file are gone, and of the new one there are inst and the first
    // instance, the lines made before the bad rotation.
    EXPECT_EQ(Rows("ListBox2"), (QStringList{kSmallListing[0], kSmallListing[1]}));
    QCoreApplication::processEvents();
    // Two lines fit without scrolling, so a range of zero shows that the view has followed the
    // shorter listing.
    EXPECT_EQ(listing->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("Invalid floating point operation."));
    EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    EXPECT_EQ(StatusText(), QStringLiteral(" Loaded ..."));
}

// The lists are filled beforehand, so a cancel that cleared them would be seen.
TEST_F(OpenTest, CancellingChangesNothing) {
    OpenSmallFile();
    Answer({Cancel()});
    Trigger("ffnen1");
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_TRUE(boxes_.empty());
}

using SaveTest = OpenTest;

TEST_F(SaveTest, WritesEveryLineOfTheListingWithCrLf) {
    OpenSmallFile();
    // Only one line selected: all are written all the same, never the header lines.
    auto* listing = Find<QListView>("ListBox2");
    // Row 2 is the second instance: row 0 is inst and row 1 the first instance.
    listing->selectionModel()->select(listing->model()->index(2, 0), QItemSelectionModel::Select);
    QFileDialog* seen = nullptr;
    Answer({[&](QFileDialog& dialog) {
        seen = &dialog;
        return Choose(Path("out.ipl"))(dialog);
    }});
    Trigger("Speichern1");
    ExpectAllAnswered();
    EXPECT_EQ(ReadBytes(Path("out.ipl")), SavedText(kSmallListing));
    EXPECT_TRUE(boxes_.empty());
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), QStringLiteral("sd"));
    EXPECT_EQ(seen->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(seen->nameFilters(), QStringList{"GTA San Andreas IPL-File (*.ipl)"});
    // The dialog is told not to ask before replacing a file, so choosing an existing one goes
    // straight through.
    EXPECT_TRUE(seen->testOption(QFileDialog::DontConfirmOverwrite));
}

TEST_F(SaveTest, BeforeAnyOpenWritesAnEmptyFile) {
    Answer({Choose(Path("empty.ipl"))});
    Trigger("Speichern1");
    // ReadBytes gives "<missing>" for a file that is not there, so an empty result means that the
    // file was made and holds no bytes, not even a line ending.
    EXPECT_EQ(ReadBytes(Path("empty.ipl")), "");
    EXPECT_TRUE(boxes_.empty());
}

// The name typed becomes typed.ipl, a file that already exists. Its old contents are replaced, and
// no file named just typed appears.
TEST_F(SaveTest, AddsIplToANameWithoutExtensionAndReplacesWithoutAsking) {
    OpenSmallFile();
    WriteBytes(Path("typed.ipl"), "old contents that are longer than nothing");
    Answer({Choose(Path("typed"))});
    Trigger("Speichern1");
    EXPECT_EQ(ReadBytes(Path("typed.ipl")), SavedText(kSmallListing));
    EXPECT_EQ(ReadBytes(Path("typed")), "<missing>");
    EXPECT_TRUE(boxes_.empty());
    // Only the new file is left in the folder: nothing half-written beside it.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), (QStringList{"small.ipl", "typed.ipl"}));
}

TEST_F(SaveTest, AFileThatCannotBeCreatedShowsTheSystemsReason) {
    OpenSmallFile();
    // The first target lies in a folder that does not exist. The second already ends in .ipl, so
    // its name is used as it is and meets the folder made below.
    const struct {
        QString path;
        const char* reason;
    } rows[] = {
        {Path("no/such/folder/out.ipl"), "No such file or directory"},
        {Path("folder.ipl"), "Is a directory"},
    };
    ASSERT_TRUE(QDir(Folder()).mkdir("folder.ipl"));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path.toStdString());
        boxes_.clear();
        Answer({Choose(row.path)});
        Trigger("Speichern1");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QStringLiteral("Cannot create file \"%1\". %2.")
                                      .arg(row.path, QString::fromLatin1(row.reason)));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
    }
    // Only files are listed, which leaves out folder.ipl. A partly written file from either failed
    // save would show up here.
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"small.ipl"});
}

// Only the file written for opening is in the folder afterwards.
TEST_F(SaveTest, CancellingWritesNothing) {
    OpenSmallFile();
    Answer({Cancel()});
    Trigger("Speichern1");
    EXPECT_EQ(QDir(Folder()).entryList(QDir::Files), QStringList{"small.ipl"});
    EXPECT_TRUE(boxes_.empty());
}

// The listing saved over the binary file it came from would lose that file:
// refused however the file is named, and it keeps its bytes.
TEST_F(OpenTest, SaveRefusesTheFileTheListingCameFrom) {
    // The folder has to exist, as the system follows sub/.. only through a real one.
    QDir(Folder()).mkdir(QStringLiteral("sub"));
    // Three names for one file: its own, a detour through a folder, and a symbolic link. Comparing
    // the path texts alone would catch only the first.
    const struct {
        const char* name;
        QString target;
    } rows[] = {
        {"the same name", QStringLiteral("small.ipl")},
        {"through ..", QStringLiteral("sub/../small.ipl")},
        {"through a link", QStringLiteral("link.ipl")},
    };
    OpenSmallFile();
    // The first argument is the existing file, the second the link to be made.
    ASSERT_TRUE(QFile::link(Path("small.ipl"), Path("link.ipl")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Answer({Choose(Path(row.target))});
        Trigger("Speichern1");
        ExpectAllAnswered();
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, QStringLiteral("The output would replace the input itself."));
        EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
        boxes_.clear();
        // Checked for each name, as the refusal has to come before anything is written to the
        // file.
        EXPECT_EQ(ReadBytes(Path("small.ipl")), SmallFile());
    }
    // Any other file is written as ever, without a question.
    Answer({Choose(Path("other.ipl"))});
    // Shows that the refusal concerns the source file alone, and that three refused saves have not
    // spoilt the listing for a later one.
    Trigger("Speichern1");
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadBytes(Path("other.ipl")), SavedText(kSmallListing));
}

}  // namespace
}  // namespace velmora::test
