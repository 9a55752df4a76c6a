// Long work off the window's thread on Qt's offscreen platform: every way a
// user stops it (Cancel, a close of the progress box, Escape, a close of the
// window) stops the work through its progress callback and is waited for;
// a cancelled box never comes back; a close of the main window during a
// put leaves the archive as it was with nothing beside it; the worker
// computes in extended precision whatever state it was started in.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include <QAction>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "BackgroundWork.h"
#include "EntryNameDialog.h"
#include "io/work_progress.h"
#include "ipl/x87_control.h"
#include "support/img_builder.h"
#include "ui_fixture.h"
#include "ui_records.h"

namespace velmora::test {
namespace {

using namespace std::chrono_literals;

// What a task's `done` was given.
enum class Outcome { None, Finished, Cancelled, Failed };

Outcome OutcomeOf(const std::exception_ptr& failure) {
    if (!failure) return Outcome::Finished;
    return IsCancelled(failure) ? Outcome::Cancelled : Outcome::Failed;
}

// Work that goes on until its progress answers false, as every long task does.
void UntilStopped(const WorkProgress& progress) {
    for (std::uint64_t step = 0;; ++step) {
        if (!progress(step % 100, 100)) throw Cancelled();
        std::this_thread::sleep_for(1ms);
    }
}

TEST(BackgroundTaskStops, WhicheverWayTheUserAsks) {
    const struct {
        const char* name;
        std::function<void(BackgroundTask&, QWidget& owner)> stop;
    } rows[] = {
        {"Cancel pressed",
         [](BackgroundTask& task, QWidget&) { task.Box()->findChild<QPushButton*>()->click(); }},
        {"the box closed", [](BackgroundTask& task, QWidget&) { task.Box()->close(); }},
        {"Escape in the box", [](BackgroundTask& task, QWidget&) { QTest::keyClick(task.Box(), Qt::Key_Escape); }},
        {"the owner closing", [](BackgroundTask&, QWidget& owner) { FinishWorkOf(&owner); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget owner;
        owner.show();
        Outcome outcome = Outcome::None;
        ProgressBox box = CaptionedProgressBox(QStringLiteral("SpielordnerLesen1"), MenuLanguage::English,
                                               ProgressUnit::Files);
        box.delay_ms = 0;
        BackgroundTask* task = RunInBackground(&owner, box, UntilStopped,
                                               [&](std::exception_ptr failure) { outcome = OutcomeOf(failure); });
        ASSERT_TRUE(QTest::qWaitFor([&] { return task->Box() && task->Box()->isVisible(); }, 5000));
        EXPECT_TRUE(HasWork(&owner));
        row.stop(*task, owner);
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome != Outcome::None; }, 5000));
        EXPECT_EQ(outcome, Outcome::Cancelled);
        EXPECT_FALSE(HasWork(&owner));
    }
}

// The box's own timer showed a cancelled box again a moment later.
TEST(BackgroundTaskStops, ACancelledBoxStaysHiddenUntilTheWorkEnds) {
    QWidget owner;
    std::atomic<bool> release{false};
    Outcome outcome = Outcome::None;
    ProgressBox box = CaptionedProgressBox(QStringLiteral("Fortschritt1"), MenuLanguage::English, ProgressUnit::Bytes);
    box.delay_ms = 0;
    // Work slow to hear the stop, so the box would have time to come back.
    BackgroundTask* task = RunInBackground(
        &owner, box,
        [&](const WorkProgress& progress) {
            while (progress(1, 2) || !release) std::this_thread::sleep_for(1ms);
            throw Cancelled();
        },
        [&](std::exception_ptr failure) { outcome = OutcomeOf(failure); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return task->Box() && task->Box()->isVisible(); }, 5000));
    QPointer<QProgressDialog> shown = task->Box();
    shown->findChild<QPushButton*>()->click();
    QTest::qWait(400);
    EXPECT_TRUE(!shown || !shown->isVisible());
    release = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return outcome != Outcome::None; }, 5000));
    EXPECT_EQ(outcome, Outcome::Cancelled);
}

TEST(BackgroundTaskStops, DestroyingTheOwnerWaitsAndRunsNothing) {
    Outcome outcome = Outcome::None;
    std::atomic<bool> ended{false};
    {
        QWidget owner;
        RunInBackground(
            &owner, std::nullopt,
            [&](const WorkProgress& progress) {
                try {
                    UntilStopped(progress);
                } catch (...) {
                    ended = true;
                    throw;
                }
            },
            [&](std::exception_ptr failure) { outcome = OutcomeOf(failure); });
    }
    EXPECT_TRUE(ended);
    QTest::qWait(50);
    EXPECT_EQ(outcome, Outcome::None);
}

TEST(BackgroundTaskCounts, AsTheCompanionCountsInTheMenusLanguage) {
    const struct {
        std::uint64_t done, total;
        ProgressUnit unit;
        MenuLanguage language;
        const char* text;
    } rows[] = {
        {std::uint64_t{120} << 20, std::uint64_t{870} << 20, ProgressUnit::Bytes, MenuLanguage::English, "120 of 870 MiB"},
        {(std::uint64_t{1} << 19) - 1, std::uint64_t{1} << 20, ProgressUnit::Bytes, MenuLanguage::English, "0 of 1 MiB"},
        {std::uint64_t{1} << 19, std::uint64_t{1} << 20, ProgressUnit::Bytes, MenuLanguage::German, "1 von 1 MiB"},
        {12, 620, ProgressUnit::Files, MenuLanguage::English, "12 of 620 files"},
        {12, 620, ProgressUnit::Files, MenuLanguage::German, "12 von 620 Dateien"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ProgressCount(row.done, row.total, row.unit, row.language), QString::fromLatin1(row.text));
    }
}

// Started from a thread whose unit rounds to 53 bits, as Windows starts
// threads, the work still computes with a 64-bit significand.
TEST(BackgroundTaskPrecision, IsExtendedWhateverTheThreadStartedWith) {
    const std::uint16_t before = ReadX87ControlWord();
    WriteX87ControlWord(0x027F);
    QWidget owner;
    std::atomic<std::uint16_t> seen{0};
    bool finished = false;
    RunInBackground(
        &owner, [&] { seen = ReadX87ControlWord(); }, [&](std::exception_ptr) { finished = true; });
    WriteX87ControlWord(before);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 5000));
    EXPECT_TRUE(IsRuleControlWord(seen)) << std::hex << seen;
}

class CloseDuringWorkTest : public UiTest {};

// Closed at once after the put began: the put stops as Cancel stops it, is
// waited for, and the archive keeps every byte with no copy beside it.
TEST_F(CloseDuringWorkTest, ClosingTheMainWindowStopsAPutAndLeavesTheArchive) {
    testing::ImgBuilder img;
    // A hole between two entries: the archive is rewritten whole, not added
    // to in place (which takes a tenth of a second and would end first).
    img.Add("big0.dff", std::string(8 << 20, 'a'));
    img.Add("big1.dff", std::string(8 << 20, 'b')).offset = 1 + (8 << 20) / 2048 + 1;
    for (int i = 2; i < 6; ++i) img.Add("big" + std::to_string(i) + ".dff", std::string(8 << 20, char('a' + i)));
    const std::string before = img.Bytes();
    WriteBytes(Path("gta3.img"), before);
    WriteBytes(Path("lae2_stream0.txt"), SavedText(kSmallListing));
    Answer({Choose(Path("lae2_stream0.txt")), Choose(Path("gta3.img"))});
    form1_->RunEntryName = [](EntryNameDialog&) { return true; };
    Trigger("KonverterIPLinIMG1");
    ExpectAllAnswered();
    ASSERT_FALSE(Find<QAction>("KonverterIPLinIMG1")->isEnabled()) << "the put is under way";
    form1_->close();
    EXPECT_FALSE(form1_->isVisible());
    EXPECT_TRUE(Find<QAction>("KonverterIPLinIMG1")->isEnabled()) << "the put was waited for";
    if (PutEndedBeforeTheStop()) GTEST_SKIP() << "the put ended before the close landed";
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(ReadBytes(Path("gta3.img")) == before);
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(Folder().toStdString()))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"gta3.img", "lae2_stream0.txt"}));
}

// Closed when the put has just ended but its end is not yet taken: the
// close ends the program at once. The notice the put would give is a box
// that, opened inside the close, held the program open until answered.
TEST_F(CloseDuringWorkTest, ClosingJustAfterAPutEndedClosesWithoutABox) {
    testing::ImgBuilder img;
    img.Add("a.dff", std::string(2048, 'a'));
    WriteBytes(Path("gta3.img"), img.Bytes());
    WriteBytes(Path("lae2_stream0.txt"), SavedText(kSmallListing));
    Answer({Choose(Path("lae2_stream0.txt")), Choose(Path("gta3.img"))});
    form1_->RunEntryName = [](EntryNameDialog&) { return true; };
    Trigger("KonverterIPLinIMG1");
    ExpectAllAnswered();
    // Waited for without taking events, so the put's end stays queued.
    const auto added = [&] { return ReadBytes(Path("gta3.img")).find("lae2_stream0.ipl") != std::string::npos; };
    for (int i = 0; i < 500 && !added(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(added()) << "the put did not end";
    std::this_thread::sleep_for(200ms);
    ASSERT_FALSE(Find<QAction>("KonverterIPLinIMG1")->isEnabled()) << "the put's end was taken before the close";
    form1_->close();
    EXPECT_FALSE(form1_->isVisible());
    EXPECT_TRUE(Find<QAction>("KonverterIPLinIMG1")->isEnabled()) << "the put was waited for";
    EXPECT_TRUE(boxes_.empty()) << boxes_.front().text.toStdString();
}

}  // namespace
}  // namespace velmora::test
