#include "BackgroundWork.h"

#include <climits>
#include <utility>

#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "MessageBoxes.h"
#include "ipl/x87_control.h"

namespace velmora {

namespace {

// The box's bar counts in KiB for bytes, so a large archive stays within an int.
int BarValue(std::uint64_t count, ProgressUnit unit) {
    const std::uint64_t value = unit == ProgressUnit::Bytes ? count >> 10 : count;
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace

ProgressBox CaptionedProgressBox(const QString& item, MenuLanguage language, ProgressUnit unit) {
    ProgressBox box;
    box.label = MenuCaptionOf(item, language);
    box.unit = unit;
    box.object_name = item;
    box.language = language;
    return box;
}

QString ProgressCount(std::uint64_t done, std::uint64_t total, ProgressUnit unit, MenuLanguage language) {
    const QString of = MenuCaptionOf(QStringLiteral("FortschrittVon1"), language);
    if (unit == ProgressUnit::Files)
        return QStringLiteral("%1 %2 %3 %4").arg(done).arg(of).arg(total).arg(
            MenuCaptionOf(QStringLiteral("FortschrittDateien1"), language));
    constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
    const auto mib = [](std::uint64_t bytes) { return (bytes + kMiB / 2) / kMiB; };
    return QStringLiteral("%1 %2 %3 MiB").arg(mib(done)).arg(of).arg(mib(total));
}

BackgroundTask::BackgroundTask(QObject* owner, std::optional<ProgressBox> box, Work work, Done done)
    : QObject(owner), box_(std::move(box)), done_(std::move(done)) {
    if (box_) {
        // Made now, shown after its delay: never modal, so the windows
        // beneath take a close (which stops the work) and their menus work.
        dialog_ = new QProgressDialog(qobject_cast<QWidget*>(owner));
        dialog_->setObjectName(box_->object_name);
        // Captioned as the program's other boxes (untitled, X would name it
        // by the executable's file alone).
        dialog_->setWindowTitle(ProgramTitle());
        dialog_->setWindowModality(Qt::NonModal);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        // Its own timer would show it again after Cancel hid it: ours decides.
        dialog_->setMinimumDuration(INT_MAX);
        dialog_->setCancelButtonText(MenuCaptionOf(QStringLiteral("Abbrechen1"), box_->language));
        dialog_->setLabelText(box_->label);
        dialog_->hide();
        // Cancel, Escape and the title bar's close button all stop the work.
        connect(dialog_, &QProgressDialog::canceled, this, &BackgroundTask::Stop);
        connect(dialog_, &QDialog::rejected, this, &BackgroundTask::Stop);
        ticks_ = new QTimer(this);
        connect(ticks_, &QTimer::timeout, this, &BackgroundTask::Tick);
        ticks_->start(100);
        QTimer::singleShot(box_->delay_ms, this, &BackgroundTask::ShowBox);
    }
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            // The system may start threads with less precision (53 bits on
            // Windows); the reals read here must match the companion's.
            const ExtendedPrecisionScope extended;
            work([this](std::uint64_t done_count, std::uint64_t total) {
                done_count_ = done_count;
                total_count_ = total;
                return !stop_;
            });
        } catch (...) {
            failure_ = std::current_exception();
        }
        // Dropped if the task is gone by then: its destructor has joined.
        QMetaObject::invokeMethod(this, &BackgroundTask::Deliver, Qt::QueuedConnection);
    });
}

BackgroundTask::~BackgroundTask() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    delete dialog_;
}

void BackgroundTask::Stop() {
    stop_ = true;
    if (ticks_) ticks_->stop();
    if (dialog_) dialog_->hide();
}

void BackgroundTask::Finish() {
    Stop();
    Deliver();
}

void BackgroundTask::ShowBox() {
    if (stop_ || delivered_ || !dialog_) return;
    Tick();
    dialog_->show();
}

void BackgroundTask::Tick() {
    if (!dialog_ || !box_) return;
    const std::uint64_t done_count = done_count_, total = total_count_;
    dialog_->setMaximum(BarValue(total, box_->unit));
    dialog_->setValue(BarValue(done_count, box_->unit));
    dialog_->setLabelText(box_->label + QLatin1Char('\n') + ProgressCount(done_count, total, box_->unit, box_->language));
}

void BackgroundTask::Deliver() {
    if (delivered_) return;
    delivered_ = true;
    if (thread_.joinable()) thread_.join();
    if (ticks_) ticks_->stop();
    delete dialog_;
    deleteLater();
    // Last: `done` may show a box, during which the owner may close.
    if (done_) {
        const Done done = std::move(done_);
        done(failure_);
    }
}

BackgroundTask* RunInBackground(QObject* owner, std::optional<ProgressBox> box, BackgroundTask::Work work,
                                BackgroundTask::Done done) {
    return new BackgroundTask(owner, std::move(box), std::move(work), std::move(done));
}

BackgroundTask* RunInBackground(QObject* owner, std::function<void()> work, BackgroundTask::Done done) {
    return RunInBackground(
        owner, std::nullopt, [work = std::move(work)](const WorkProgress&) { work(); }, std::move(done));
}

bool IsCancelled(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

void FinishWorkOf(QObject* owner) {
    for (BackgroundTask* task : owner->findChildren<BackgroundTask*>(Qt::FindDirectChildrenOnly))
        if (!task->Ended()) task->Finish();
}

bool HasWork(const QObject* owner) {
    for (const BackgroundTask* task : owner->findChildren<BackgroundTask*>(Qt::FindDirectChildrenOnly))
        if (!task->Ended()) return true;
    return false;
}

}  // namespace velmora
