/*
 * Checks the captions, texts, icons and buttons of the program's message boxes, and how exceptions
 * from a command turn into such a box. ShowCommandError, ShowNotice and RunCommand take a runner
 * that receives the finished QMessageBox, so a test can inspect the box without a user closing it.
 * Most tests pass Record, which copies the box's properties into a Seen that is compared
 * afterwards. The keyboard test really opens the box and needs a screen to show it on.
 */
#include <new>
#include <stdexcept>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "MessageBoxes.h"
#include "ipl/error.h"
#include "qt_printers.h"

namespace velmora {
namespace {

// Both slash kinds separate folders, and letters after the first become lower case: "mIxEd.Name"
// is cut to "mIxEd" and gives "mixed". A name that starts with a full stop is cut at position 0,
// which leaves an empty title.
TEST(ProgramTitle, IsTheExecutablesNameCutAtItsFirstFullStop) {
    struct Row {
        const char* path;
        const char* title;
    };
    // clang-format off
    const Row rows[] = {
        {"/usr/bin/velmora",                "velmora"},   // the first letter stays as it is
        {"C:\\Games\\SA\\CONVERT.EXE",      "Convert"},
        {"/opt/tools/tool.old.exe",         "tool"},
        {"Tool",                            "Tool"},
        {"/opt/v1.2/Velmora",               "Velmora"},   // a full stop in a folder counts for nothing
        {"D:\\x/y\\mIxEd.Name",             "mixed"},
        {"/usr/bin/.hidden",                ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(ProgramTitle(QString::fromLatin1(row.path)), QString::fromLatin1(row.title));
    }
}

TEST(ProgramTitle, OfTheRunningProgramComesFromItsExecutable) {
    EXPECT_EQ(ProgramTitle(), ProgramTitle(QCoreApplication::applicationFilePath()));
    // The literal ties this test to the name of the test executable, so renaming that target means
    // changing it here too.
    EXPECT_EQ(ProgramTitle(), QStringLiteral("velmora_ui_tests"));
}

struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // Both flags start false, so an EXPECT_TRUE on them fails if the runner was not called.
    bool ok_is_default = false;
    bool ok_is_escape = false;
};

// The runner holds a reference, so the Seen must outlive it. It returns without showing the box,
// which keeps the test from blocking.
MessageBoxRunner Record(Seen& seen) {
    return [&seen](QMessageBox& box) {
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.icon = box.icon();
        // Buttons are appended while the other fields are overwritten, so a Seen used for two
        // boxes would list the buttons of both.
        for (QAbstractButton* button : box.buttons()) seen.buttons << button->text();
        // Two null pointers also compare equal, so this flag means something only together with a
        // check that the OK button exists.
        seen.ok_is_default = box.defaultButton() == box.button(QMessageBox::Ok);
        seen.ok_is_escape = box.escapeButton() == box.button(QMessageBox::Ok);
    };
}

// The code of the last character decides: "7" is 55, above 46, and gets a full stop, while ")" is
// 41, "," is 44 and a blank is 32, so those texts stay unchanged. An empty message has no last
// character and stays empty.
TEST(ShowCommandError, AddsAFullStopOnlyAfterACharacterAboveTheFullStop) {
    struct Row {
        std::string message;
        const char* shown;
    };
    // clang-format off
    const Row rows[] = {
        {"Stream write error",                  "Stream write error."},
        {"List index out of bounds (3)",        "List index out of bounds (3)"},
        {"Already ends.",                       "Already ends."},
        {"",                                    ""},
        {"Ends with a digit 7",                 "Ends with a digit 7."},
        {"quoted '1,5'",                        "quoted '1,5'"},
        {"comma,",                              "comma,"},
        {"blank ",                              "blank "},
        {"slash/",                              "slash/."},   // "/" is 47, just above "."
        {"minus-",                              "minus-"},    // "-" is 45
        {"Cannot open file \"/tmp/x\". ",       "Cannot open file \"/tmp/x\". "},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.message);
        Seen seen;
        ShowCommandError(row.message, Record(seen));
        EXPECT_EQ(seen.text, QString::fromLatin1(row.shown));
    }
}

TEST(ShowCommandError, IsAStopBoxWithOneOkCaptionedWithTheProgramTitle) {
    Seen seen;
    ShowCommandError("Stream read error", Record(seen));
    EXPECT_EQ(seen.title, ProgramTitle());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_TRUE(seen.ok_is_default);
}

TEST(ShowCommandError, ShowsPathsInUtf8AndOtherBytesOneCharacterEach) {
    Seen seen;
    // The bytes C3 A4 form one valid UTF-8 sequence and must appear as a single "ä", not as two
    // characters.
    ShowCommandError("Cannot open file \"/tmp/\xC3\xA4.ipl\". No such file or directory",
                     Record(seen));
    EXPECT_EQ(seen.text, QStringLiteral("Cannot open file \"/tmp/ä.ipl\". No such file or directory."));
    // E9 would need continuation bytes in UTF-8, but a quote follows, so the byte is shown as the
    // Latin-1 character "é".
    ShowCommandError("'1\xE9' is not a valid integer value", Record(seen));
    EXPECT_EQ(seen.text, QStringLiteral("'1é' is not a valid integer value."));
}

// The text ends in a letter, which would gain a full stop in ShowCommandError; a notice must leave
// it alone.
TEST(ShowNotice, IsABoxWithoutIconAndTheTextAsWritten) {
    Seen seen;
    ShowNotice(QStringLiteral("This isn't a correct binary ipl"), Record(seen));
    EXPECT_EQ(seen.title, ProgramTitle());
    EXPECT_EQ(seen.text, QStringLiteral("This isn't a correct binary ipl"));  // no full stop
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.buttons, QStringList{"OK"});
    EXPECT_TRUE(seen.ok_is_default);
    EXPECT_TRUE(seen.ok_is_escape);
}

TEST(ShowNotice, ClosesOnEscAndOnEnterAndStandsInTheMiddleOfTheScreen) {
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(key);
        bool closed_by_ok = false;
        ShowNotice(QStringLiteral("Error on compiling"), [&](QMessageBox& box) {
            // open() returns at once, unlike exec(), so the runner keeps control and can send the
            // key itself.
            box.open();
            // A failed ASSERT leaves only this lambda; closed_by_ok is then still false and the
            // check after ShowNotice fails as well.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            const QRect screen = box.screen()->availableGeometry();
            // The frame, including any title bar, is what gets centred; two pixels of tolerance
            // absorb rounding.
            EXPECT_NEAR(box.frameGeometry().center().x(), screen.center().x(), 2);
            EXPECT_NEAR(box.frameGeometry().center().y(), screen.center().y(), 2);
            QTest::keyClick(&box, key);
            // Hidden alone is not enough: Esc too must count as a click on OK.
            closed_by_ok = !box.isVisible() && box.clickedButton() == box.button(QMessageBox::Ok);
        });
        EXPECT_TRUE(closed_by_ok);
    }
}

TEST(RunCommand, ShowsWhatEscapesTheCommandAndNothingOnSuccess) {
    struct Row {
        const char* name;
        std::function<void()> command;
        const char* shown;  // nullptr: no box
    };
    const Row rows[] = {
        {"success", [] {}, nullptr},
        {"failure", [] { throw Error("Invalid floating point operation"); },
         "Invalid floating point operation."},
        {"out of memory", [] { throw std::bad_alloc(); },
         "Out of memory while expanding memory stream."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Counting the calls shows that success opens no box and that a failure opens exactly one.
        int boxes = 0;
        QString text;
        RunCommand(row.command, [&](QMessageBox& box) {
            ++boxes;
            text = box.text();
            EXPECT_EQ(box.icon(), QMessageBox::Critical);
        });
        EXPECT_EQ(boxes, row.shown ? 1 : 0);
        if (row.shown) {
            EXPECT_EQ(text, QString::fromLatin1(row.shown));
        }
    }
}

}  // namespace
}  // namespace velmora
