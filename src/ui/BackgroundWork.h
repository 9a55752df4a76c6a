#pragma once

// Long work off the window's thread, so the windows keep painting. One
// contract for every long task: the work is handed a WorkProgress, calls it
// at least every 100 ms with how far it has come, and stops by throwing
// Cancelled (io/work_progress.h) once it answers false. It answers false
// after Cancel in the progress box, a close of that box, or a close of the
// window that owns the task.
//
// A task is a child of its owner. FinishWorkOf(owner), called where the
// owner closes, stops its tasks, waits for them (so a task's temporary
// files are gone before the program ends) and hands each `done` what it
// threw; destroying the owner stops and waits too, but then runs no `done`.
// `done` runs on the window's thread with what the work threw (null when it
// finished, Cancelled when it was stopped). `work` must use only what it
// holds itself. Its thread computes in extended precision, as the
// conversions need it, whatever state the system starts threads in.
//
//   RunInBackground(window, ProgressBox{"Reading ...", ProgressUnit::Files},
//                   [](const WorkProgress& progress) { ReadGameFolder(path, {}, part, progress); },
//                   [](std::exception_ptr failure) { ... });

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <thread>

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include "MenuCaptions.h"
#include "io/work_progress.h"

class QTimer;
class QWidget;

namespace velmora {

// What a progress box counts: bytes, shown in MiB ("120 of 870 MiB"), or
// files ("12 of 620 files").
enum class ProgressUnit { Bytes, Files };

struct ProgressBox {
    QString label;  // the box's text above the count
    ProgressUnit unit = ProgressUnit::Bytes;
    QString object_name;  // for tests and the real-window test
    MenuLanguage language = MenuLanguage::English;
    // Shown only once the work has taken this long.
    int delay_ms = 500;
};

// The box whose object name is `item`, its label from the caption table.
ProgressBox CaptionedProgressBox(const QString& item, MenuLanguage language, ProgressUnit unit);

// "120 of 870 MiB"; with Files "12 of 620 files"; in German "120 von 870 MiB",
// "12 von 620 Dateien". MiB are rounded alike, so the end reads "870 of 870".
QString ProgressCount(std::uint64_t done, std::uint64_t total, ProgressUnit unit, MenuLanguage language);

class BackgroundTask : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(const WorkProgress&)>;
    using Done = std::function<void(std::exception_ptr)>;

    BackgroundTask(QObject* owner, std::optional<ProgressBox> box, Work work, Done done);
    // Stops the work and waits for it; `done` does not run.
    ~BackgroundTask() override;

    // Asks the work to stop; the box goes and does not come back.
    void Stop();
    bool Stopping() const { return stop_; }
    // True once `done` has run (or is running).
    bool Ended() const { return delivered_; }
    // Stop, wait for the work to end, and run `done` now.
    void Finish();
    // The box, once it has been made (after its delay).
    QProgressDialog* Box() const { return dialog_; }

private:
    void ShowBox();
    void Tick();
    void Deliver();

    std::optional<ProgressBox> box_;
    Done done_;
    std::atomic<std::uint64_t> done_count_{0}, total_count_{0};
    std::atomic<bool> stop_{false};
    std::exception_ptr failure_;
    bool delivered_ = false;
    QPointer<QProgressDialog> dialog_;
    QTimer* ticks_ = nullptr;
    std::thread thread_;
};

// Starts `work` in a BackgroundTask of `owner`'s; with a `box`, a progress
// box with Cancel shows once the work has taken the box's delay.
BackgroundTask* RunInBackground(QObject* owner, std::optional<ProgressBox> box, BackgroundTask::Work work,
                                BackgroundTask::Done done);
// The same for work that cannot be followed: no box, stopped only by its owner.
BackgroundTask* RunInBackground(QObject* owner, std::function<void()> work, BackgroundTask::Done done);

// True when `failure` is Cancelled: the user's own wish, said by no box.
bool IsCancelled(const std::exception_ptr& failure);

// Stops every task of `owner`, waits for each and runs its `done`.
void FinishWorkOf(QObject* owner);
// True while `owner` has a task that has not ended.
bool HasWork(const QObject* owner);

}  // namespace velmora
