#include "io/interrupt_cleanup.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

// A few outputs are open at once at most (one archive, one listing).
constexpr int kSlots = 8;
constexpr std::size_t kLongestName = 4096;

enum SlotState : int { kFree, kFilling, kHeld };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kLongestName];
};

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the states");

Slot slots[kSlots];

extern "C" void RemoveAndReraise(int signal_number) {
    const int saved_errno = errno;
    for (Slot& slot : slots)
        if (slot.state.load() == kHeld) ::unlink(slot.path);
    errno = saved_errno;
    // SA_RESETHAND gave the signal its default action back; it is blocked
    // while this runs and ends the process as soon as the handler returns.
    ::raise(signal_number);
}

}  // namespace

void RemoveTemporaryFilesOnInterrupt() noexcept {
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = RemoveAndReraise;
        sigemptyset(&action.sa_mask);
        // Every one of them is held off while one is handled.
        sigaddset(&action.sa_mask, SIGINT);
        sigaddset(&action.sa_mask, SIGTERM);
        sigaddset(&action.sa_mask, SIGHUP);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(signal_number, &action, nullptr);
    }
}

namespace io_detail {

void TemporaryName::Keep(const std::string& path) noexcept {
    Forget();
    if (path.size() >= kLongestName) return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kFilling)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kHeld);
        slot_ = i;
        return;
    }
}

void TemporaryName::Forget() noexcept {
    if (slot_ < 0) return;
    slots[slot_].state.store(kFree);
    slot_ = -1;
}

}  // namespace io_detail

}  // namespace velmora
