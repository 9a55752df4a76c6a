// Extra › Model names from game folder ...: a folder built on disk byte by
// byte, chosen through the window's dialog seam; what the listing, Save, the
// status bar and the message box then show.

#include <filesystem>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "MapForm.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

std::string Text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

// The small file's two models, 3000 and 1, named by the folder's IDE files
// (1 twice: the later definition wins, as in the game).
testing::GameFolder NamingGame() {
    testing::GameFolder game;
    game.Add("data/default.dat", Text({"IDE DATA\\DEFAULT.IDE"}));
    game.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LA\\LAE.IDE"}));
    game.Add("data/Default.ide", Text({"objs", "1, old_name, x, 300, 0", "end"}));
    game.Add("data/maps/LA/lae.IDE", Text({"objs", "3000, pier_lae2, lae2, 300, 0", "1, lod_pier, lae2, 300, 0", "end"}));
    game.Add("models/gta3.img", testing::ImgBuilder().Bytes());
    return game;
}

const QStringList kNamedListing = {
    "inst",
    "3000, pier_lae2, 0, 1.50000, 2.25000, -3.00000, 0.00000, 0.00000, 0.00000, 1.00000, -1",
    "1, lod_pier, 13, 100.00000, -0.50000, 0.12500, 0.50000, 0.50000, 0.50000, 0.50000, 7",
    "end",
    "cars",
    "100.00000, -200.50000, 10.00000, -50.00, 400, -1, -1, 0, 0, 0, -1, -1",
    "end",
};

class GameFolderTest : public UiTest {
protected:
    void SetUp() override {
        NamingGame().WriteTo(Local("game"));
        WriteBytes(Path("small.ipl"), SmallFile());
    }

    std::filesystem::path Local(const QString& name) const { return std::filesystem::path(Path(name).toStdString()); }

    void Open(const QString& path) {
        Answer({Choose(path)});
        Trigger("ffnen1");
        ExpectAllAnswered();
    }

    void ChooseGameFolder(const QString& folder) {
        Answer({Choose(folder)});
        Trigger("ModellnamenausSpielordner1");
        ExpectAllAnswered();
        WaitForFolder();
    }

    // The folder is read in the background; the window takes it after.
    void WaitForFolder() {
        EXPECT_TRUE(QTest::qWaitFor([this] { return !form1_->ReadingGameFolder(); }, 10000));
    }

    // The status bar's panel that names the folder; empty when there is none.
    QString FolderPanel() const {
        auto* panel = Find<QStatusBar>("StatusBar1")->findChild<QLabel*>(QStringLiteral("GameFolderPanel"));
        return panel ? panel->text() : QString();
    }
};

TEST_F(GameFolderTest, NamesTheModelsOfTheListingShownAndOfEveryLaterOne) {
    Open(Path("small.ipl"));
    ASSERT_EQ(Rows("ListBox2"), kSmallListing);

    QFileDialog* seen = nullptr;
    Answer({[&](QFileDialog& dialog) {
        seen = &dialog;
        return Choose(Path("game"))(dialog);
    }});
    Trigger("ModellnamenausSpielordner1");
    ExpectAllAnswered();
    WaitForFolder();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->objectName(), QStringLiteral("odGameFolder"));
    EXPECT_EQ(seen->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Rows("ListBox2"), kNamedListing);
    EXPECT_EQ(Rows("ListBox1"), kSmallHeader);
    const QString folder = QDir::toNativeSeparators(Path("game"));
    EXPECT_EQ(FolderPanel(), " Model names from " + folder);

    // Save writes what the listing shows.
    Answer({Choose(Path("saved.ipl"))});
    Trigger("Speichern1");
    EXPECT_EQ(ReadBytes(Path("saved.ipl")), SavedText(kNamedListing));

    // A language switch keeps the names and says the folder in its words.
    Trigger("Deutsch1");
    EXPECT_EQ(FolderPanel(), " Modellnamen aus " + folder);
    EXPECT_EQ(Rows("ListBox2"), kNamedListing);
    Trigger("Englisch1");
    EXPECT_EQ(FolderPanel(), " Model names from " + folder);

    // A file opened later is named too.
    WriteBytes(Path("other.ipl"), BinaryFile({SecondInstance()}, {}));
    Open(Path("other.ipl"));
    EXPECT_EQ(Rows("ListBox2"), (QStringList{"inst", kNamedListing[2], "end", "cars", "end"}));
    EXPECT_TRUE(boxes_.empty());
}

// One box says why; the names, the listing and the status bar stay as
// they were, also after a folder chosen before.
TEST_F(GameFolderTest, AFolderThatCannotBeReadIsOneBoxAndChangesNothing) {
    QDir().mkpath(Path("empty/data"));

    const struct {
        const char* name;
        const char* folder;
        QString text;
    } rows[] = {
        {"no game folder", "empty", "This is no game folder: it has no data/gta.dat."},
        {"a missing folder", "nowhere", "This is no game folder: it has no data/gta.dat."},
    };
    Open(Path("small.ipl"));
    for (const bool named_before : {false, true}) {
        if (named_before) ChooseGameFolder(Path("game"));
        const QStringList listing = named_before ? kNamedListing : kSmallListing;
        const QString panel = FolderPanel();
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (named_before ? ", names chosen before" : ""));
            boxes_.clear();
            ChooseGameFolder(Path(row.folder));
            ASSERT_EQ(boxes_.size(), 1u);
            EXPECT_EQ(boxes_[0].text, row.text);
            EXPECT_EQ(boxes_[0].icon, QMessageBox::Critical);
            EXPECT_EQ(Rows("ListBox2"), listing);
            EXPECT_EQ(FolderPanel(), panel);
            Open(Path("small.ipl"));
            EXPECT_EQ(Rows("ListBox2"), listing);
        }
    }
}

// A missing IDE file costs only its own names: the others are used, and
// the status bars say the names are in part instead of a box.
TEST_F(GameFolderTest, AFolderReadInPartGivesTheNamesItCanAndSaysSo) {
    testing::GameFolder missing_ide = NamingGame();
    missing_ide.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LA\\LAE.IDE", "IDE DATA\\MAPS\\LA\\GONE.IDE"}));
    missing_ide.WriteTo(Local("broken"));
    Open(Path("small.ipl"));
    ChooseGameFolder(Path("broken"));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Rows("ListBox2"), kNamedListing);
    const QString folder = QDir::toNativeSeparators(Path("broken"));
    const QString note = "model names in part: 1 file of the folder could not be read";
    const QString unread =
        "warning: data/gta.dat: line 2: DATA\\MAPS\\LA\\GONE.IDE: the game folder holds no such file; "
        "models defined only there are listed as \"dummy\"";
    EXPECT_EQ(FolderPanel(), " Model names from " + folder + "; " + note);
    auto* panel = Find<QStatusBar>("StatusBar1")->findChild<QLabel*>(QStringLiteral("GameFolderPanel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->toolTip(), folder + "\n" + unread);

    Trigger("Karte1");
    ASSERT_NE(MapWindow(), nullptr);
    auto* map_panel = MapWindow()->findChild<QLabel*>(QStringLiteral("KarteSpielordner1"));
    ASSERT_NE(map_panel, nullptr);
    EXPECT_EQ(map_panel->text(), "0 instances of the game folder beneath; " + note);
    EXPECT_TRUE(map_panel->toolTip().endsWith("\n" + unread));
    Trigger("Deutsch1");
    EXPECT_EQ(FolderPanel(), " Modellnamen aus " + folder + "; Modellnamen unvollständig: 1 Datei des Ordners nicht lesbar");
    EXPECT_EQ(map_panel->text(), "0 Instanzen des Spielordners darunter; Modellnamen unvollständig: 1 Datei des "
                                 "Ordners nicht lesbar");

    // A whole folder chosen after it takes the note away.
    Trigger("Englisch1");
    ChooseGameFolder(Path("game"));
    EXPECT_EQ(FolderPanel(), " Model names from " + QDir::toNativeSeparators(Path("game")));
    EXPECT_EQ(map_panel->text(), "0 instances of the game folder beneath");
}

TEST_F(GameFolderTest, CancellingChangesNothing) {
    Open(Path("small.ipl"));
    Answer({Cancel()});
    Trigger("ModellnamenausSpielordner1");
    ExpectAllAnswered();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_EQ(Rows("ListBox2"), kSmallListing);
    EXPECT_EQ(FolderPanel(), QString());
}

}  // namespace
}  // namespace velmora::test
