/*
 * Drives the Converter through the main window's menu, with scripted answers in place of the user
 * at the file dialogs. A run loads the chosen text into the converting window's box, converts the
 * box's lines, and asks for an output name once that has worked. The tests check what each stage
 * leaves behind: the box's rows, the message boxes and questions, the window's place and the files
 * in the test's folder. Boxes and questions pile up in the fixture, so a test that expects some
 * clears them before its next run.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTest>

#include "TextView.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

class ConverterTest : public UiTest {
protected:
    // Runs the Converter on a text file with these bytes, answering the
    // open dialog and then the given answers.
    void Convert(const std::string& text, std::initializer_list<DialogAnswer> then = {}) {
        // Written anew on each call, so a loop over several texts can keep using the one name.
        WriteBytes(Path("source.ipl"), text);
        Answer({Choose(Path("source.ipl"))});
        Answer(then);
        Trigger("KonverterIPLtoBnryIPL1");
        // An answer left over means that a dialog the test counted on did not come up.
        ExpectAllAnswered();
    }

    // The rows the converting window's text box shows, one character per byte.
    QStringList MemoRows() const {
        // Latin-1 maps each byte to the character of the same number, so no byte is lost or merged
        // in the comparison.
        QStringList rows;
        for (const std::string& line : Find<TextView>("Memo1")->lines().to_vector())
            rows << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
        return rows;
    }

    // Clears the box after checking it, so the next run in a loop starts from none. The ASSERT
    // leaves this helper alone, not the test that called it.
    void ExpectOneBox(const QString& text, QMessageBox::Icon icon) {
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, text);
        EXPECT_EQ(boxes_[0].icon, icon);
        EXPECT_EQ(boxes_[0].title, ProgramTitle());
        boxes_.clear();
    }

    // Sorted by name, as QDir does by default; folders and hidden files are left out.
    QStringList FilesInFolder() const { return QDir(Folder()).entryList(QDir::Files); }
};

TEST_F(ConverterTest, WritesTheBinaryFileOfTheShownText) {
    QFileDialog* open = nullptr;
    QFileDialog* save = nullptr;
    // Keeps the dialog's address for the checks below, then lets Choose answer it. The name is
    // given without a suffix, and the file turns up as out.ipl through the dialog's default
    // suffix.
    Convert(SavedText(kSmallListing), {[&](QFileDialog& dialog) {
                save = &dialog;
                return Choose(Path("out"))(dialog);
            }});
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(ReadBytes(Path("out.ipl")), SmallFile());
    EXPECT_TRUE(form2_->isVisible());
    EXPECT_EQ(MemoRows(), kSmallListing);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->objectName(), QStringLiteral("sd"));
    EXPECT_EQ(save->defaultSuffix(), QStringLiteral("ipl"));
    // Found as a child of the main window after the command has ended, so the dialog outlives its
    // use.
    open = form1_->findChild<QFileDialog*>(QStringLiteral("od"));
    EXPECT_EQ(open->nameFilters(), QStringList{"GTA San Andreas (Binary) IPL-File (*.ipl)"});
    // The main window's lists are not the Converter's business.
    EXPECT_TRUE(Rows("ListBox2").isEmpty());
}

TEST_F(ConverterTest, UsesTheMainWindowsDialogsAndTheirLastNames) {
    QString folder;
    QStringList offered_by_save;
    // This Save matters for the name it leaves in the save dialog, which the Converter must then
    // offer.
    Answer({Choose(Path("saved.ipl"))});
    Trigger("Speichern1");
    WriteBytes(Path("source.ipl"), SavedText(kSmallListing));
    Answer({[&](QFileDialog& dialog) {
                // Read before Choose runs, since selecting a file may change the dialog's folder.
                folder = dialog.directory().path();
                return Choose(Path("source.ipl"))(dialog);
            },
            [&](QFileDialog& dialog) {
                offered_by_save = dialog.selectedFiles();
                return Choose(Path("binary.ipl"))(dialog);
            }});
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_EQ(folder, QDir::homePath()) << "the Converter starts in the user's home, not the program's folder";
    EXPECT_EQ(offered_by_save, QStringList{Path("saved.ipl")});

    // And Save then offers the Converter's output name.
    QStringList offered_again;
    Answer({[&](QFileDialog& dialog) {
        offered_again = dialog.selectedFiles();
        // False cancels the dialog; the name it came up with is all that is wanted.
        return false;
    }});
    Trigger("Speichern1");
    EXPECT_EQ(offered_again, QStringList{Path("binary.ipl")});
}

TEST_F(ConverterTest, WindowStandsAtItsPlaceFirstAndBesideTheMainWindowFromTheMenu) {
    // Cancelling the save is enough here, as the window is shown before that dialog comes up.
    Convert(SavedText(kSmallListing), {Cancel()});
    EXPECT_TRUE(form2_->isVisible());
    EXPECT_EQ(form2_->pos(), QPoint(219, 270));

    Trigger("ZeigeConverting1");
    EXPECT_FALSE(form2_->isVisible());
    form1_->move(300, 150);
    Trigger("ZeigeConverting1");
    EXPECT_TRUE(form2_->isVisible());
    // With the main window at (300, 150) this is (322, 172), no longer the first place.
    EXPECT_EQ(form2_->pos(), form1_->pos() + QPoint(22, 22));

    // Behind the main window it still counts as shown, so the menu hides it.
    form1_->raise();
    form1_->activateWindow();
    Trigger("ZeigeConverting1");
    EXPECT_FALSE(form2_->isVisible());

    // Closed with its own close button, it comes back with its text; the
    // Converter shows it where it last stood.
    Trigger("ZeigeConverting1");
    form2_->close();
    EXPECT_FALSE(form2_->isVisible());
    Trigger("ZeigeConverting1");
    // The text is still there, so closing hides the window and does not empty its box.
    EXPECT_EQ(MemoRows(), kSmallListing);
    const QPoint last = form2_->pos();
    // Hides the window, so that the Converter has to show it itself. It last stood beside the main
    // window, so a return to (219, 270) would be noticed.
    Trigger("ZeigeConverting1");
    Convert(SavedText(kSmallListing), {Cancel()});
    EXPECT_EQ(form2_->pos(), last);
    EXPECT_TRUE(form1_->isVisible());
    EXPECT_TRUE(boxes_.empty());
}

// Qt calls a minimised window visible, so a menu command that asked isVisible() alone would hide
// it here instead of bringing it back.
TEST_F(ConverterTest, AMinimisedWindowCountsAsHiddenAndComesBackBesideTheMainWindow) {
    Trigger("ZeigeConverting1");
    form2_->showMinimized();
    ASSERT_TRUE(form2_->isMinimized());
    form1_->move(300, 150);
    Trigger("ZeigeConverting1");
    EXPECT_TRUE(form2_->isVisible());
    EXPECT_FALSE(form2_->isMinimized());
    EXPECT_EQ(form2_->pos(), form1_->pos() + QPoint(22, 22));
    // Shown again, so the menu hides it now.
    Trigger("ZeigeConverting1");
    EXPECT_FALSE(form2_->isVisible());
}

TEST_F(ConverterTest, TheWindowIsInFrontWhenTheCommandEnds) {
    struct Row {
        const char* name;
        std::string text;
        bool saves;
    };
    const Row rows[] = {
        {"written", SavedText(kSmallListing), true},
        {"save cancelled", SavedText(kSmallListing), false},
    };
    // The answer below refers to the current row, which is fine because the dialog is answered
    // before Convert returns.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The save dialog belongs to the main window and brings it forward.
        const DialogAnswer save = [&](QFileDialog& dialog) {
            form1_->activateWindow();
            // When the row does not save, Choose is skipped and the false result cancels the
            // dialog.
            return row.saves && Choose(Path("out.ipl"))(dialog);
        };
        Convert(row.text, {save});
        EXPECT_TRUE(boxes_.empty());
        // Waits, because a window system may report activation some time after it was asked for.
        EXPECT_TRUE(QTest::qWaitForWindowActive(form2_.get()));
    }
}

TEST_F(ConverterTest, CancellingTheOpenDialogDoesNotShowTheWindow) {
    Answer({Cancel()});
    // Triggered directly, since Convert would first answer the open dialog with a file.
    Trigger("KonverterIPLtoBnryIPL1");
    EXPECT_FALSE(form2_->isVisible());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConverterTest, CancellingTheSaveDialogWritesNothing) {
    Convert(SavedText(kSmallListing), {Cancel()});
    EXPECT_EQ(FilesInFolder(), QStringList{"source.ipl"});
    EXPECT_TRUE(form2_->isVisible());
    EXPECT_FALSE(MemoRows().isEmpty());
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ConverterTest, TextWithoutAllFourMarkersIsANotice) {
    // The four markers are inst, end, cars and end; the second row stops after two of them.
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        {"empty file", ""},
        {"no cars section", "inst\r\nend\r\n"},
        // A binary file in place of a text one: its text ends at the zero
        // byte at the top of noii.
        {"binary file", SmallFile()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Convert(row.text);  // no save dialog may follow
        ExpectOneBox(QStringLiteral("Error on compiling"), QMessageBox::NoIcon);
        EXPECT_TRUE(form2_->isVisible());
        EXPECT_EQ(FilesInFolder(), QStringList{"source.ipl"});
    }
    // Left by the last row: the letters bnry and a byte of value 2, with the zero byte right after
    // it.
    EXPECT_EQ(MemoRows(), QStringList{QStringLiteral("bnry\u0002")});
}

// A map's own text IPL: the designed notice, then the offer to convert it
// as the game reads it; Yes goes on as after a listing, No ends there.
TEST_F(ConverterTest, AMapsOwnTextIplIsOfferedAsTheGameReadsIt) {
    const std::string map_text =
        "# made by a map editor\r\n"
        "INST\r\n"
        "1, a, 0, 1, 2, 3, 0, 0, 0, 1, -1\r\n"
        "end\r\n"
        "cull\r\n"
        "1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14\r\n"
        "end\r\n"
        "path\r\n"
        "end\r\n"
        "enex\r\n"
        "end\r\n";
    // The one record expected from the map's instance line: position 1, 2, 3, rotation 0, 0, 0, 1,
    // then the number 1 that led the line. The name is dropped, -1 becomes 0xFFFFFFFF, and the
    // other sections add nothing.
    const std::string as_game = BinaryFile({{Bits(1.0f), Bits(2.0f), Bits(3.0f), 0, 0, 0, Bits(1.0f), 1, 0, 0xFFFFFFFF}}, {});
    const struct {
        const char* name;
        const char* language;
        bool yes;
        QString question;
        QStringList buttons;
    } rows[] = {
        {"Yes", "Englisch1", true, "This is a text IPL with other sections. Convert it as the game reads it?", {"Yes", "No"}},
        {"No", "Englisch1", false, "This is a text IPL with other sections. Convert it as the game reads it?", {"Yes", "No"}},
        {"German", "Deutsch1", true,
         QStringLiteral("Dies ist eine Text-IPL mit weiteren Abschnitten. So umwandeln, wie das Spiel sie liest?"),
         {"Ja", "Nein"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Trigger(row.language);
        // Takes away the output of the row before, or the No row would find a file it did not
        // write.
        QFile::remove(Path("out.ipl"));
        // Set before the run, because the question comes up in the middle of the command.
        answer_yes_ = row.yes;
        if (row.yes)
            Convert(map_text, {Choose(Path("out.ipl"))});
        else
            Convert(map_text);
        // The notice stays in English under German too; the question and its buttons follow the
        // language.
        ExpectOneBox(QStringLiteral("Error on compiling"), QMessageBox::NoIcon);
        ASSERT_EQ(questions_.size(), 1u);
        EXPECT_EQ(questions_[0].text, row.question);
        EXPECT_EQ(questions_[0].title, ProgramTitle());
        QStringList buttons = questions_[0].buttons;
        // Which buttons there are counts, not their order, so both lists are sorted.
        buttons.sort();
        QStringList expected = row.buttons;
        expected.sort();
        EXPECT_EQ(buttons, expected);
        questions_.clear();
        EXPECT_EQ(ReadBytes(Path("out.ipl")), row.yes ? as_game : std::string("<missing>"));
    }
}

// Nothing is offered where the game's reading fails too, or the failure is
// not one a text of the game's shape gives.
TEST_F(ConverterTest, NothingIsOfferedForTextTheGameCannotReadEither) {
    // The last row has all four markers, so it gets past the notice and fails on the number
    // itself, with a different box.
    const struct {
        const char* name;
        std::string text;
        QString box;
    } rows[] = {
        {"empty", "", "Error on compiling"},
        {"no section at all", "# nothing\r\n", "Error on compiling"},
        {"a bad number in a listing", "inst\r\nabc, a, 0, 1, 2, 3, 0, 0, 0, 1, -1\r\nend\r\ncars\r\nend\r\n",
         "'abc' is not a valid integer value."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Convert(row.text);
        // Checked by hand rather than with ExpectOneBox, as the icon is not the same for all the
        // rows.
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, row.box);
        boxes_.clear();
        EXPECT_TRUE(questions_.empty());
    }
}

TEST_F(ConverterTest, ALineThatCannotBeConvertedEndsWithTheErrorBox) {
    QStringList lines = kSmallListing;
    // Replaces the second instance, whose first field is now no number; the lines around it stay
    // good.
    lines[2] = "abc, dummy, 13, 100.00000, -0.50000, 0.12500, 0.50000, 0.50000, 0.50000, 0.50000, 7";
    WriteBytes(Path("out.ipl"), "the old output");
    Convert(SavedText(lines));  // no save dialog may follow
    ExpectOneBox(QStringLiteral("'abc' is not a valid integer value."), QMessageBox::Critical);
    // The box was filled before converting began, so it still shows the text with the bad line.
    EXPECT_EQ(MemoRows(), lines);
    EXPECT_EQ(ReadBytes(Path("out.ipl")), "the old output");
}

TEST_F(ConverterTest, AFileThatCannotBeOpenedLeavesTheBoxEmpty) {
    // Fills the box first, so that finding it empty later proves the old text was cleared and not
    // just never there.
    Convert(SavedText(kSmallListing), {Cancel()});
    Answer({Choose(Path("missing.ipl"))});
    Trigger("KonverterIPLtoBnryIPL1");
    ExpectOneBox(QStringLiteral("Cannot open file \"%1\". No such file or directory.")
                     .arg(Path("missing.ipl")),
                 QMessageBox::Critical);
    EXPECT_TRUE(form2_->isVisible());
    EXPECT_TRUE(MemoRows().isEmpty());
    EXPECT_TRUE(form2_->MemoLines().empty());
}

TEST_F(ConverterTest, AnOutputThatCannotBeCreatedShowsTheSystemsReason) {
    // The text converts well and the save dialog is answered; the failure comes at creating the
    // file, as its folder does not exist.
    Convert(SavedText(kSmallListing), {Choose(Path("no/such/folder/out.ipl"))});
    ExpectOneBox(QStringLiteral("Cannot create file \"%1\". No such file or directory.")
                     .arg(Path("no/such/folder/out.ipl")),
                 QMessageBox::Critical);
}

TEST_F(ConverterTest, TheBoxHoldsTheTextUpToItsFirstZeroByte) {
    std::string text = SavedText({"inst", "end", "cars", "end"});
    // Added as a single char, because a string literal would stop at the zero byte and add
    // nothing.
    text += '\0';
    text += "inst\r\ngarbage after the zero byte\r\n";
    Convert(text, {Choose(Path("out.ipl"))});
    // The lines after the zero byte would be a bad instance section; no box shows that they were
    // never converted.
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(MemoRows(), (QStringList{"inst", "end", "cars", "end"}));
    EXPECT_EQ(ReadBytes(Path("out.ipl")), BinaryFile({}, {}));
}

TEST_F(ConverterTest, EveryKindOfLineBreakEndsALineAndLongLinesStayWhole) {
    const std::string long_line(5000, 'x');
    // Breaks by CR, LF, CR LF, and then LF CR, which counts as two and leaves a blank line
    // between. Without the fourth marker the run ends in the notice, but the box is filled by
    // then.
    Convert("inst\rend\ncars\r\n" + long_line + "\n\rnot the end", {});
    ExpectOneBox(QStringLiteral("Error on compiling"), QMessageBox::NoIcon);
    EXPECT_EQ(MemoRows(), (QStringList{"inst", "end", "cars", QString::fromStdString(long_line), "",
                                       "not the end"}));
    const Lines lines = form2_->MemoLines();
    ASSERT_EQ(lines.size(), 6u);
    // The box shows all 5000 characters, while the lines handed to the conversion are cut to 4096.
    EXPECT_EQ(lines[3], std::string(4096, 'x'));
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "not the end");
}

TEST_F(ConverterTest, BytesAboveAsciiAreShownOneCharacterEach) {
    Convert("inst\r\n\xE4\xF6\xFC\r\n", {});
    ExpectOneBox(QStringLiteral("Error on compiling"), QMessageBox::NoIcon);
    EXPECT_EQ(MemoRows(), (QStringList{"inst", QStringLiteral("äöü")}));
    // The Converter's lines keep the file's own bytes; turning them into characters is a matter of
    // display.
    EXPECT_EQ(form2_->MemoLines()[1], "\xE4\xF6\xFC");
}

// The binary file saved over the text it is made from would lose the text:
// refused however the file is named, and the text keeps its bytes.
TEST_F(ConverterTest, RefusesToSaveOverTheTextItConverts) {
    // The folder has to exist for sub/../source.ipl to lead back to the source.
    QDir(Folder()).mkdir(QStringLiteral("sub"));
    const std::string text = SavedText(kSmallListing);
    const struct {
        const char* name;
        QString target;
    } rows[] = {
        {"the same name", QStringLiteral("source.ipl")},
        {"through ..", QStringLiteral("sub/../source.ipl")},
        {"through a link", QStringLiteral("link.ipl")},
    };
    WriteBytes(Path("source.ipl"), text);
    // A symbolic link on Unix: it points to the name, so it still leads to the source after
    // Convert writes that file again.
    ASSERT_TRUE(QFile::link(Path("source.ipl"), Path("link.ipl")));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Convert(text, {Choose(Path(row.target))});
        ExpectOneBox(QStringLiteral("The output would replace the input itself."), QMessageBox::Critical);
        EXPECT_EQ(ReadBytes(Path("source.ipl")), text);
    }
}

}  // namespace
}  // namespace velmora::test
