#pragma once

// Long work off the window's thread, so the windows keep painting: `work`
// runs on a thread of its own, then `done` runs on the window's thread with
// what it threw (null when it finished). Nothing runs when `owner` is gone
// by then. `work` must use only what it holds itself.

#include <exception>
#include <functional>

class QObject;

namespace velmora {

void RunInBackground(QObject* owner, std::function<void()> work, std::function<void(std::exception_ptr)> done);

}  // namespace velmora
