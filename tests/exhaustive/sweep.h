#pragma once

// Runs a check over a range of cases on every core and keeps the first few
// mismatches to show. The exhaustive tests sweep all 2^32 bit patterns with
// it; the quick build of the same tests sweeps a sample.

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "support/sanitizers.h"

namespace velmora::sweep {

#if defined(VELMORA_EXHAUSTIVE)
inline constexpr bool kExhaustive = true;
#else
inline constexpr bool kExhaustive = false;
#endif

// The sanitized build of the quick sweeps takes a quarter of their spread
// samples (every pattern near an edge still): the sanitizers look for
// memory and undefined-behaviour faults, which any sample of a path shows,
// and run the code some ten times slower. The normal build checks the
// whole quick sample against the step-by-step rules.
inline constexpr std::uint64_t kSpreadShare = testing::kUnderAddressSanitizer && !kExhaustive ? 4 : 1;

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

// The single-precision bit patterns a sweep of reals checks: all 2^32 in
// the full build; in the quick one `spread` patterns (a share of them under
// the sanitizers) spread over the whole
// range by an odd step, then every pattern within `radius` of each of
// `edges`, with either sign.
//   BitPatterns p(1 << 20, 1 << 12, kEdges);
//   for (std::uint64_t i = 0; i < p.Count(); ++i) Check(p.At(i));
class BitPatterns {
public:
    BitPatterns(std::uint64_t spread, std::uint32_t radius, std::span<const std::uint32_t> edges)
        : spread_(spread / kSpreadShare), radius_(radius), edges_(edges) {}

    std::uint64_t Count() const {
        if constexpr (kExhaustive) return std::uint64_t{1} << 32;
        return spread_ + edges_.size() * PerEdge();
    }

    std::uint32_t At(std::uint64_t index) const {
        if constexpr (kExhaustive) return static_cast<std::uint32_t>(index);
        if (index < spread_) return static_cast<std::uint32_t>(index * 0x9E3779B1u);
        index -= spread_;
        const std::uint32_t edge = edges_[index / PerEdge()];
        const std::uint64_t offset = index % PerEdge();
        const std::uint32_t sign = offset >= 2 * std::uint64_t{radius_} ? 0x80000000u : 0;
        return sign | (edge + static_cast<std::uint32_t>(offset % (2 * std::uint64_t{radius_})) - radius_);
    }

private:
    std::uint64_t PerEdge() const { return 2 * 2 * std::uint64_t{radius_}; }  // both signs

    std::uint64_t spread_;
    std::uint32_t radius_;
    std::span<const std::uint32_t> edges_;
};

inline std::string Describe(const Result& r) {
    std::string text = std::to_string(r.checked) + " cases checked, " +
                       std::to_string(r.mismatched) + " mismatched";
    for (const std::string& e : r.examples) text += "\n  " + e;
    return text;
}

}  // namespace velmora::sweep
