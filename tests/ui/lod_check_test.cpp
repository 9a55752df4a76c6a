// Extra › Check LOD links on Qt's offscreen platform: the findings of the
// open stream IPL checked with the text IPL beside it, each line as the
// companion prints it; a double click selecting the record's listing line;
// "No problems found.".

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QTest>

#include "FindingsForm.h"
#include "ui_fixture.h"

namespace velmora::test {
namespace {

constexpr std::uint32_t kNoLod = 0xFFFFFFFF;

TInstRecord Instance(std::uint32_t model, std::uint32_t lod) {
    return {Bits(1.0f), Bits(2.0f), Bits(3.0f), 0, 0, 0, Bits(1.0f), model, 0, lod};
}

// One instance, the LOD the stream's instances may point at.
const char* kLodText =
    "inst\r\n"
    "4012, lod_pier, 0, 2000, 1000, 7, 0, 0, 0, 1, -1\r\n"
    "end\r\n";

class LodCheckTest : public UiTest {
protected:
    // Opens `instances` as lae2_stream0.ipl beside the text IPL, checks it
    // and returns the findings window's lines.
    QStringList CheckLines(const std::vector<TInstRecord>& instances) {
        WriteBytes(Path("LAE2.IPL"), kLodText);  // found whatever the letter case
        WriteBytes(Path("lae2_stream0.ipl"), BinaryFile(instances, {}));
        Answer({Choose(Path("lae2_stream0.ipl"))});
        Trigger("ffnen1");
        ExpectAllAnswered();
        Trigger("LODVerweisePruefen1");
        // The check runs off the window's thread; its window comes after.
        EXPECT_TRUE(QTest::qWaitFor([] { return FindingsWindow() != nullptr; }, 5000));
        if (!FindingsWindow()) return {};
        list_ = FindingsWindow()->findChild<QListView*>(QStringLiteral("Befunde1"));
        EXPECT_NE(list_, nullptr);
        QStringList lines;
        for (int i = 0; list_ && i < list_->model()->rowCount(); ++i)
            lines << list_->model()->index(i, 0).data().toString();
        return lines;
    }

    void DoubleClick(int row) {
        const QPoint at = list_->visualRect(list_->model()->index(row, 0)).center();
        // As a mouse sends it: the first click, then the second as a double click.
        QTest::mouseClick(list_->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list_->viewport(), Qt::LeftButton, {}, at);
    }

    std::vector<int> SelectedListingRows() const {
        std::vector<int> rows;
        for (const QModelIndex& index : Find<QListView>("ListBox2")->selectionModel()->selectedIndexes())
            rows.push_back(index.row());
        return rows;
    }

    QListView* list_ = nullptr;
};

TEST_F(LodCheckTest, NeedsAnOpenFile) {
    EXPECT_FALSE(Find<QAction>("LODVerweisePruefen1")->isEnabled());
}

TEST_F(LodCheckTest, ListsFindingsAsTheCompanionPrintsThem) {
    const QStringList lines = CheckLines({Instance(100, kNoLod), Instance(101, 0), Instance(102, 7)});
    EXPECT_EQ(lines, QStringList{QStringLiteral("lae2_stream0.ipl: record 3: LOD 7 is past the 1 instance of LAE2.IPL")});
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(LodCheckTest, ADoubleClickSelectsTheRecordsListingLine) {
    const QStringList lines = CheckLines({Instance(100, kNoLod), Instance(101, 0), Instance(102, 7)});
    ASSERT_EQ(lines.size(), 1);
    DoubleClick(0);
    EXPECT_EQ(SelectedListingRows(), std::vector<int>{3});
}

TEST_F(LodCheckTest, SaysWhenThereIsNothingToReport) {
    const QStringList lines = CheckLines({Instance(100, kNoLod), Instance(101, 0)});
    EXPECT_EQ(lines, QStringList{QString::fromLatin1(kNoProblemsFoundMessage)});
    // A double click on it selects nothing.
    DoubleClick(0);
    EXPECT_TRUE(SelectedListingRows().empty());
}

TEST_F(LodCheckTest, TitleCountsTheFindingsInTheMenusLanguage) {
    const struct {
        const char* name;
        const char* language;
        std::vector<TInstRecord> instances;
        QString title;
    } rows[] = {
        {"one", "Englisch1", {Instance(100, 7)}, QStringLiteral("Check LOD links - 1 finding")},
        {"none", "Englisch1", {Instance(100, kNoLod)}, QStringLiteral("Check LOD links - 0 findings")},
        {"German", "Deutsch1", {Instance(100, 7), Instance(101, 8)},
         QStringLiteral("LOD-Verweise pr\u00FCfen - 2 Befunde")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Trigger(row.language);
        CheckLines(row.instances);
        ASSERT_NE(FindingsWindow(), nullptr);
        EXPECT_EQ(FindingsWindow()->windowTitle(), row.title);
    }
}

TEST_F(LodCheckTest, EnterJumpsLikeADoubleClickAndEscapeCloses) {
    const QStringList lines = CheckLines({Instance(100, kNoLod), Instance(101, 7), Instance(102, 9)});
    ASSERT_EQ(lines.size(), 2);
    QWidget* window = FindingsWindow();
    window->activateWindow();
    list_->setFocus();
    list_->setCurrentIndex(list_->model()->index(1, 0));
    QTest::keyClick(list_, Qt::Key_Return);
    EXPECT_EQ(SelectedListingRows(), std::vector<int>{3});
    QTest::keyClick(list_, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([] { return FindingsWindow() == nullptr; }, 2000));
}

// Its records are the checked file's: another file listed closes it, the
// same file listed again (as names from a folder do) leaves it open.
TEST_F(LodCheckTest, AnotherFileListedClosesTheFindings) {
    CheckLines({Instance(100, 7)});
    ASSERT_NE(FindingsWindow(), nullptr);
    WriteBytes(Path("other.ipl"), BinaryFile({Instance(100, kNoLod)}, {}));
    Answer({Choose(Path("other.ipl"))});
    Trigger("ffnen1");
    EXPECT_TRUE(QTest::qWaitFor([] { return FindingsWindow() == nullptr; }, 2000));
}

// Lazily made lines, the open file's first, each group in its order.
TEST(FindingsModelRows, PutTheOpenFilesFindingsFirstAndMakeEachLineWhenAsked) {
    std::vector<check::Finding> findings = {
        {"LAE2.IPL", check::FindingAt::Line, 4, "a"},
        {"lae2_stream0.ipl", check::FindingAt::Record, 2, "b"},
        {"LAE2.IPL", check::FindingAt::Line, 9, "c"},
        {"lae2_stream0.ipl", check::FindingAt::Record, 5, "d"},
    };
    const FindingsModel model(findings, "lae2_stream0.ipl", MenuLanguage::English);
    QStringList rows;
    for (int i = 0; i < model.rowCount(); ++i) rows << model.index(i, 0).data().toString();
    EXPECT_EQ(rows, (QStringList{"lae2_stream0.ipl: record 2: b", "lae2_stream0.ipl: record 5: d",
                                 "LAE2.IPL: line 4: a", "LAE2.IPL: line 9: c"}));
    EXPECT_EQ(model.ListingRow(0), 2);
    EXPECT_EQ(model.ListingRow(1), 5);
    EXPECT_EQ(model.ListingRow(2), -1);

    const FindingsModel none({}, "x.ipl", MenuLanguage::German);
    ASSERT_EQ(none.rowCount(), 1);
    EXPECT_EQ(none.index(0, 0).data().toString(), QStringLiteral("Keine Probleme gefunden."));
    EXPECT_EQ(none.ListingRow(0), -1);
}

TEST(GroupedCounts, FollowTheMenusLanguage) {
    EXPECT_EQ(GroupedCount(1000000, MenuLanguage::English), QStringLiteral("1,000,000"));
    EXPECT_EQ(GroupedCount(1000000, MenuLanguage::German), QStringLiteral("1.000.000"));
    EXPECT_EQ(GroupedCount(999, MenuLanguage::German), QStringLiteral("999"));
}

}  // namespace
}  // namespace velmora::test
