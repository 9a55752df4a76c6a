// Extra › Check LOD links on Qt's offscreen platform: the findings of the
// open stream IPL checked with the text IPL beside it, each line as the
// companion prints it; a double click selecting the record's listing line;
// "No problems found.".

#include <QAction>
#include <QItemSelectionModel>
#include <QListView>
#include <QListWidget>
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
        EXPECT_TRUE(QTest::qWaitFor([this] { return form1_->FindingsWindow() != nullptr; }, 5000));
        if (!form1_->FindingsWindow()) return {};
        list_ = form1_->FindingsWindow()->findChild<QListWidget*>(QStringLiteral("Befunde1"));
        EXPECT_NE(list_, nullptr);
        QStringList lines;
        for (int i = 0; list_ && i < list_->count(); ++i) lines << list_->item(i)->text();
        return lines;
    }

    void DoubleClick(int row) {
        const QPoint at = list_->visualItemRect(list_->item(row)).center();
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

    QListWidget* list_ = nullptr;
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

}  // namespace
}  // namespace velmora::test
