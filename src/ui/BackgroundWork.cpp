#include "BackgroundWork.h"

#include <memory>
#include <utility>

#include <QObject>
#include <QThread>

namespace velmora {

void RunInBackground(QObject* owner, std::function<void()> work, std::function<void(std::exception_ptr)> done) {
    auto failure = std::make_shared<std::exception_ptr>();
    QThread* thread = QThread::create([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    });
    // `finished` reaches `owner` on its own thread, after the work.
    QObject::connect(thread, &QThread::finished, owner,
                     [done = std::move(done), failure] { done(*failure); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

}  // namespace velmora
