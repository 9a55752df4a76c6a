// Extra › Converter: IPL into IMG archive on Qt's offscreen platform: the
// entry-name window's rules (img put's own, with its messages), the text
// converted into a small archive, and Cancel in the middle of a put.

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>

#include "EntryNameDialog.h"
#include "io/work_progress.h"
#include "support/img_builder.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

using velmora::testing::ImgBuilder;

// Types a name into the dialog's box, as the user does.
void TypeName(EntryNameDialog& dialog, const QString& name) {
    dialog.findChild<QLineEdit*>(QStringLiteral("EntryName1"))->setText(name);
}

// What the dialog says about the name in its box.
QString NoteOf(const EntryNameDialog& dialog) {
    return dialog.findChild<QLabel*>(QStringLiteral("EntryNote1"))->text();
}

TEST(EntryNameDialogRules, SaysWhatTheNameDoesBeforeAnythingIsWritten) {
    std::vector<img::Entry> entries(1);
    entries[0].name = "lae2_stream0.ipl";
    const struct {
        const char* label;
        QString name;
        QString note;
        bool ok;
    } rows[] = {
        {"replaces, whatever the case", QStringLiteral("LAE2_STREAM0.ipl"), kReplacesEntryNote, true},
        {"adds", QStringLiteral("lae2_stream1.ipl"), kAddsEntryNote, true},
        {"23 characters", QStringLiteral("abcdefghijklmnopqrs.ipl"), kAddsEntryNote, true},
        {"24 characters", QStringLiteral("abcdefghijklmnopqrst.ipl"), "Name longer than 23 characters", false},
        {"a folder in it", QStringLiteral("maps/x.ipl"), "Name is not a plain file name", false},
        {"not ASCII", QStringLiteral("stra\u00DFe.ipl"), "Entry names must be plain ASCII", false},
        {"empty", QString(), "Name is not a plain file name", false},
    };
    EntryNameDialog dialog(QStringLiteral("x.ipl"), 100, entries);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        TypeName(dialog, row.name);
        EXPECT_EQ(NoteOf(dialog), row.note);
        EXPECT_EQ(dialog.Acceptable(), row.ok);
    }
}

TEST(EntryNameDialogRules, SpeaksTheMenusLanguage) {
    std::vector<img::Entry> entries(1);
    entries[0].name = "lae2_stream0.ipl";
    EntryNameDialog dialog(QStringLiteral("lae2_stream1.ipl"), 100, entries, nullptr, MenuLanguage::German);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Eintragsname"));
    EXPECT_EQ(NoteOf(dialog), QStringLiteral("F\u00FCgt einen neuen Eintrag hinzu."));
    TypeName(dialog, QStringLiteral("lae2_stream0.ipl"));
    EXPECT_EQ(NoteOf(dialog), QStringLiteral("Ersetzt den Eintrag dieses Namens."));
    // img put's own messages are the companion's.
    TypeName(dialog, QStringLiteral("maps/x.ipl"));
    EXPECT_EQ(NoteOf(dialog), QStringLiteral("Name is not a plain file name"));
}

class ArchiveConvertTest : public UiTest {
protected:
    // Converts kSmallListing's text into `archive` under the name `name`
    // and waits for the work to end.
    void ConvertInto(const QString& archive, const QString& name, bool cancel_at_once = false) {
        WriteBytes(Path("lae2_stream0.txt"), SavedText(kSmallListing));
        Answer({Choose(Path("lae2_stream0.txt")), Choose(archive)});
        form1_->RunEntryName = [&](EntryNameDialog& dialog) {
            offered_ = dialog.Name();
            TypeName(dialog, name);
            return true;
        };
        Trigger("KonverterIPLinIMG1");
        ExpectAllAnswered();
        if (cancel_at_once) {
            auto* progress = form1_->findChild<QProgressDialog*>(QStringLiteral("Fortschritt1"));
            ASSERT_NE(progress, nullptr);
            // Its Cancel button, as the user presses it.
            auto* button = progress->findChild<QPushButton*>();
            ASSERT_NE(button, nullptr);
            button->click();
        }
        EXPECT_TRUE(QTest::qWaitFor([this] { return Find<QAction>("KonverterIPLinIMG1")->isEnabled(); }, 20000));
    }

    QString offered_;
};

TEST_F(ArchiveConvertTest, PutsTheBinaryIplInAsTheNameSays) {
    ImgBuilder img;
    img.Add("a.dff", std::string(3000, 'a'));
    WriteBytes(Path("gta3.img"), img.Bytes());
    ConvertInto(Path("gta3.img"), QStringLiteral("lae2_stream0.ipl"));
    EXPECT_EQ(offered_, QStringLiteral("lae2_stream0.ipl"));
    // Said as img put says it, once it is done.
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("gta3.img/lae2_stream0.ipl: added (2 instances, 1 car)"));
    EXPECT_EQ(boxes_[0].icon, QMessageBox::NoIcon);
    const std::string after = ReadBytes(Path("gta3.img"));
    // The old entry stays, the new one is the binary IPL.
    EXPECT_NE(after.find("lae2_stream0.ipl"), std::string::npos);
    EXPECT_NE(after.find("bnry"), std::string::npos);
    EXPECT_NE(after.find(std::string(3000, 'a')), std::string::npos);
}

TEST_F(ArchiveConvertTest, CancelLeavesTheArchiveAndNoFileBesideIt) {
    ImgBuilder img;
    // A hole between two entries: the archive is rewritten whole, which
    // takes long enough to be cancelled (an entry added in place would not).
    img.Add("big0.dff", std::string(8 << 20, 'a'));
    img.Add("big1.dff", std::string(8 << 20, 'b')).offset = 1 + (8 << 20) / 2048 + 1;
    for (int i = 2; i < 6; ++i) img.Add("big" + std::to_string(i) + ".dff", std::string(8 << 20, char('a' + i)));
    const std::string before = img.Bytes();
    WriteBytes(Path("gta3.img"), before);
    ConvertInto(Path("gta3.img"), QStringLiteral("lae2_stream0.ipl"), true);
    if (PutEndedBeforeTheStop()) GTEST_SKIP() << "the put ended before Cancel landed";
    EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? std::string() : boxes_[0].text.toStdString());
    EXPECT_TRUE(ReadBytes(Path("gta3.img")) == before);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(Folder().toStdString()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gta3.img", "lae2_stream0.txt"}));
}

}  // namespace
}  // namespace velmora::test
