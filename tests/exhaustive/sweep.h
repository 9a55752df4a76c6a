#pragma once

// Runs a check over a range of cases on every core and keeps the first few
// mismatches to show. The exhaustive tests sweep all 2^32 bit patterns with
// it; the quick build of the same tests sweeps a sample.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmora::sweep {

#if defined(VELMORA_EXHAUSTIVE)
inline constexpr bool kExhaustive = true;
#else
inline constexpr bool kExhaustive = false;
#endif

// The two builds name their suites apart, so CTest tells their tests (and
// their labels) apart: FastFixed in the quick build, ExhaustiveFastFixed in
// the full one.
#if defined(VELMORA_EXHAUSTIVE)
#define SUITE(name) Exhaustive##name
#else
#define SUITE(name) name
#endif

struct Result {
    std::uint64_t checked = 0;
    std::uint64_t mismatched = 0;
    std::vector<std::string> examples;  // the first few, as the check wrote them
};

// check(index, worker_state, description) returns true when the case agrees;
// on a mismatch it fills `description`. Each worker makes its own State, so
// a check can keep its buffers from case to case.
template <typename State, typename Check>
Result Run(std::uint64_t count, Check check) {
    constexpr std::uint64_t kBlock = 1 << 16;
    constexpr std::size_t kExamples = 10;
    std::atomic<std::uint64_t> next{0};
    std::mutex mutex;
    Result result;
    // The full runs take long on a busy machine: say how far they are, so
    // that a run stopped early still tells what it covered.
    constexpr std::uint64_t kProgressStep = std::uint64_t{1} << 28;
    auto worker = [&] {
        State state;
        std::string description;
        std::uint64_t checked = 0;
        for (;;) {
            const std::uint64_t begin = next.fetch_add(kBlock);
            if (begin >= count) break;
            if (kExhaustive && begin % kProgressStep == 0 && begin > 0) {
                const std::lock_guard<std::mutex> lock(mutex);
                std::printf("  at %llu of %llu, %llu mismatched so far\n",
                            static_cast<unsigned long long>(begin), static_cast<unsigned long long>(count),
                            static_cast<unsigned long long>(result.mismatched));
                std::fflush(stdout);
            }
            const std::uint64_t end = std::min(count, begin + kBlock);
            for (std::uint64_t i = begin; i < end; ++i) {
                if (check(i, state, description)) continue;
                const std::lock_guard<std::mutex> lock(mutex);
                ++result.mismatched;
                if (result.examples.size() < kExamples) result.examples.push_back(description);
            }
            checked += end - begin;
        }
        const std::lock_guard<std::mutex> lock(mutex);
        result.checked += checked;
    };
    const unsigned cores = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < cores; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    return result;
}

inline std::string Describe(const Result& r) {
    std::string text = std::to_string(r.checked) + " cases checked, " +
                       std::to_string(r.mismatched) + " mismatched";
    for (const std::string& e : r.examples) text += "\n  " + e;
    return text;
}

}  // namespace velmora::sweep
