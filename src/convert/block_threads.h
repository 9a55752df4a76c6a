#pragma once

// Work cut into numbered blocks and done on several threads: the machines
// users convert on have two cores or more, and reading a text's numbers is
// most of a conversion's time. Two shapes:
//
//   ForEachBlock(count, threads, work)         work(i) for every block, any order
//   BlocksInOrder(count, threads, slots, make, take)
//       make(i, slot) on the threads, take(i, slot) on the caller's thread in
//       the order of i, never more than slots.size() blocks made ahead
//
// A block whose work throws keeps its exception; no block after it is
// started, and the caller gets the exception of the first such block in
// block order once every block before it is done (and, in order, taken).
// Nothing is left running when either returns or throws.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {

// The threads a conversion uses: one per processor, at least one; more than
// a few give little, since blocks are handed out and taken one at a time.
inline unsigned ConversionThreads(unsigned wanted) noexcept {
    if (wanted == 0) wanted = std::thread::hardware_concurrency();
    return std::clamp(wanted, 1u, 8u);
}

namespace block_threads {

// Threads that each run `loop`, joined however the scope is left; `stop`
// is called first, to wake them and have them return.
class Crew {
public:
    template <typename Loop, typename Stop>
    Crew(unsigned helpers, Loop loop, Stop stop) : stop_(std::move(stop)) {
        threads_.reserve(helpers);
        try {
            for (unsigned i = 0; i < helpers; ++i) threads_.emplace_back(loop);
        } catch (...) {
            Finish();
            throw;
        }
    }
    ~Crew() { Finish(); }
    Crew(const Crew&) = delete;
    Crew& operator=(const Crew&) = delete;

private:
    void Finish() noexcept {
        stop_();
        for (std::thread& t : threads_) t.join();
        threads_.clear();
    }
    std::function<void()> stop_;
    std::vector<std::thread> threads_;
};

}  // namespace block_threads

template <typename Work>
void ForEachBlock(std::size_t count, unsigned threads, Work work) {
    std::vector<std::exception_ptr> failures(count);
    std::mutex mutex;
    std::size_t next = 0;
    std::size_t end = count;  // lowered to just past the first failing block
    auto loop = [&] {
        for (;;) {
            std::size_t i;
            {
                const std::lock_guard<std::mutex> lock(mutex);
                if (next >= end) return;
                i = next++;
            }
            try {
                work(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(mutex);
                failures[i] = std::current_exception();
                end = std::min(end, i + 1);
            }
        }
    };
    {
        // The caller works too. Blocks already started are finished before
        // the crew is joined; none is started after the caller's loop ends.
        const auto helpers = static_cast<unsigned>(std::min<std::size_t>(threads, count)) - 1;
        auto stop = [&] {
            const std::lock_guard<std::mutex> lock(mutex);
            end = 0;
        };
        block_threads::Crew crew(count > 1 ? helpers : 0, loop, stop);
        loop();
    }
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

template <typename Slot, typename Make, typename Take>
void BlocksInOrder(std::size_t count, unsigned threads, std::span<Slot> slots, Make make, Take take) {
    const std::size_t window = slots.size();
    // Few blocks: no threads.
    if (count <= 1 || threads <= 1 || window <= 1) {
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = slots[i % window];
            make(i, slot);
            take(i, slot);
        }
        return;
    }

    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t next = 0;             // the next block to make
    std::size_t taken = 0;            // the blocks taken so far
    std::size_t end = count;          // no block from here on is made
    std::vector<std::size_t> made(window, kNone);  // which block each slot holds, made
    std::vector<std::exception_ptr> failure(window);

    auto loop = [&] {
        for (;;) {
            std::size_t i;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return next >= end || next < taken + window; });
                if (next >= end) return;
                i = next++;
            }
            Slot& slot = slots[i % window];
            std::exception_ptr thrown;
            try {
                make(i, slot);
            } catch (...) {
                thrown = std::current_exception();
            }
            {
                const std::lock_guard<std::mutex> lock(mutex);
                failure[i % window] = thrown;
                if (thrown) end = std::min(end, i + 1);
                made[i % window] = i;
            }
            changed.notify_all();
        }
    };
    auto stop = [&] {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            end = 0;
        }
        changed.notify_all();
    };
    block_threads::Crew crew(static_cast<unsigned>(std::min<std::size_t>(threads, count)), loop,
                             stop);
    for (std::size_t i = 0; i < count; ++i) {
        std::exception_ptr thrown;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return made[i % window] == i; });
            thrown = failure[i % window];
        }
        take(i, slots[i % window]);
        if (thrown) std::rethrow_exception(thrown);
        {
            const std::lock_guard<std::mutex> lock(mutex);
            made[i % window] = kNone;
            taken = i + 1;
        }
        changed.notify_all();
    }
}

}  // namespace velmora
