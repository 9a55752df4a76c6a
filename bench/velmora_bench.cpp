// Speed of the two conversions and of each number rule, beside the plain
// snprintf/strtof yardstick, then the ratios and each conversion's peak
// memory. Run by tools/bench.sh; any Google Benchmark flag passes through
// (--benchmark_repetitions=N makes the ratios use medians).

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench_input.h"
#include "convert/binary_to_listing.h"
#include "convert/byte_sink.h"
#include "convert/listing_to_binary.h"
#include "ipl/number_format.h"
#include "ipl/read_real_fast.h"
#include "ipl/text_rules.h"
#include "peak_memory.h"
#include "whole_process.h"
#include "yardstick.h"

namespace velmora::bench {
namespace {

// The span owns nothing: it points straight into the binary held by the input object, so a
// benchmark that takes it pays for no copy of the bytes.
std::span<const std::uint8_t> Binary() { return std::span<const std::uint8_t>(Input().binary); }

// Call it after the timing loop, because state.iterations() is the full count only then. bytes and
// items are amounts for one iteration. They are multiplied up here and the library divides by the
// elapsed time: 2,000,000 items an iteration, 10 iterations in 4 s, show as 5 M/s.
void SetRates(benchmark::State& state, std::size_t bytes, std::size_t items,
              const char* item_name) {
    const auto iterations = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
    state.counters[item_name] =
        benchmark::Counter(static_cast<double>(items) * iterations, benchmark::Counter::kIsRate);
}

// --- The conversions -------------------------------------------------------

void BM_BinaryToListing(benchmark::State& state) {
    for (auto _ : state) {
        // Both containers are made inside the loop, so an iteration starts from empty ones and its
        // time includes their allocation and their release.
        Lines header_lines;
        Lines listing;
        BinaryToListing(Binary(), header_lines, listing);
        // Keeps the optimiser from treating the listing as an unused result and dropping work that
        // led to it.
        benchmark::DoNotOptimize(listing.text_size());
    }
    SetRates(state, Input().binary.size(), Input().records, "records/s");
}

void BM_Yardstick_BinaryToListing(benchmark::State& state) {
    for (auto _ : state) {
        Lines listing;
        YardstickBinaryToListing(Binary(), listing);
        benchmark::DoNotOptimize(listing.text_size());
    }
    SetRates(state, Input().binary.size(), Input().records, "records/s");
}

// From the text file's bytes, as read into memory: its lines, made in the
// bytes' own buffer as the companion does, then the binary file. Reading the
// file is left out here as it is for the yardstick.
void BM_ListingToBinary(benchmark::State& state) {
    for (auto _ : state) {
        // SplitLinesInPlace takes over the buffer it is given, so an iteration needs its own copy
        // of the text. The copy is made while the clock is stopped; otherwise its cost would count
        // as conversion time.
        state.PauseTiming();
        std::string text = Input().listing_text;
        state.ResumeTiming();
        const std::string binary = ListingToBinary(SplitLinesInPlace(std::move(text)));
        benchmark::DoNotOptimize(binary.data());
    }
    SetRates(state, Input().listing_text.size(), Input().records, "records/s");
}

// The conversion alone, from the lines that the Converter has already split.
void BM_ListingToBinary_FromLines(benchmark::State& state) {
    // Split once, before the clock runs, and only read in the loop. This is what separates the
    // figure from BM_ListingToBinary, whose timed part includes the splitting.
    const Lines lines = SplitLines(Input().listing_text);
    for (auto _ : state) {
        const std::string binary = ListingToBinary(lines);
        benchmark::DoNotOptimize(binary.data());
    }
    SetRates(state, Input().listing_text.size(), Input().records, "records/s");
}

// As the companion converts: straight from the text's bytes, in blocks of
// lines on every processor, the output handed on block by block (and here
// dropped).
struct NullSink final : ByteSink {
    // The running total gives the benchmark a value to hand to DoNotOptimize, although the blocks
    // themselves are not kept.
    std::size_t bytes = 0;
    void Write(std::string_view block) override { bytes += block.size(); }
};

// The input is a parameter so that the ordinary and the map-like text go through the same loop and
// their rates can be compared.
void ListingTextToBinaryOf(benchmark::State& state, const BenchInput& in) {
    for (auto _ : state) {
        NullSink sink;
        ListingTextToBinary(in.listing_text, sink);
        benchmark::DoNotOptimize(sink.bytes);
    }
    SetRates(state, in.listing_text.size(), in.records, "records/s");
}

void BM_ListingTextToBinary(benchmark::State& state) { ListingTextToBinaryOf(state, Input()); }
void BM_ListingTextToBinary_Map(benchmark::State& state) {
    ListingTextToBinaryOf(state, MapInput());
}

void BM_Yardstick_ListingToBinary(benchmark::State& state) {
    for (auto _ : state) {
        const std::string binary = YardstickListingToBinary(Input().listing_text);
        benchmark::DoNotOptimize(binary.data());
    }
    SetRates(state, Input().listing_text.size(), Input().records, "records/s");
}

// Save: the listing's lines joined with CR LF.
void BM_JoinLines(benchmark::State& state) {
    Lines header_lines;
    Lines listing;
    // The listing is built before the loop, so the timing covers the joining and the release of
    // the joined text, not the conversion.
    BinaryToListing(Binary(), header_lines, listing);
    for (auto _ : state) {
        const std::string text = JoinLines(listing);
        benchmark::DoNotOptimize(text.data());
    }
    SetRates(state, Input().listing_text.size(), listing.size(), "lines/s");
}

void BM_SplitLines(benchmark::State& state) {
    for (auto _ : state) {
        const Lines lines = SplitLines(Input().listing_text);
        benchmark::DoNotOptimize(lines.size());
    }
    SetRates(state, Input().listing_text.size(), Input().records + 4, "lines/s");
}

// --- The number rules, each alone -----------------------------------------

constexpr std::size_t kRuleFields = 1000000;

// first() does not check its argument: the input must hold at least kRuleFields reals, or the
// behaviour is undefined. Lower kRuleFields together with the input if that is ever made smaller.
std::span<const std::uint32_t> Reals() {
    return std::span<const std::uint32_t>(Input().reals).first(kRuleFields);
}

// Reinterprets the bits as a float and then widens, which loses nothing: 0x3F800000 gives exactly
// 1.0L. A plain conversion of the integer would give 1065353216 instead.
long double Widen(std::uint32_t bits) { return std::bit_cast<float>(bits); }

// Runs one formatting rule over the same values in every iteration. The callable is a template
// parameter, so the compiler can inline it; a std::function here would add an indirect call to a
// field's cost.
template <typename Append>
void FormatRule(benchmark::State& state, std::span<const std::uint32_t> values, Append append) {
    std::string out;
    for (auto _ : state) {
        // clear() keeps the capacity in the usual library implementations, so after the first pass
        // the string has room already and later passes measure formatting rather than growth.
        out.clear();
        for (std::uint32_t bits : values) append(out, bits);
        benchmark::DoNotOptimize(out.data());
    }
    // out still holds the last pass here. As the passes format the same values, its size is the
    // byte count of one iteration.
    SetRates(state, out.size(), values.size(), "fields/s");
}

void BM_FormatFixed_Position(benchmark::State& state) {
    FormatRule(state, Reals(), [](std::string& out, std::uint32_t bits) {
        AppendFixedSingle(out, bits);
    });
}

// Same values and same number of decimals as BM_FormatFixed_Position, but through AppendFixed on a
// long double. PrintRatios divides the two, so a change to the values or decimals of one must be
// made in the other.
void BM_FormatFixed_Position_Reference(benchmark::State& state) {
    FormatRule(state, Reals(), [](std::string& out, std::uint32_t bits) {
        AppendFixed(out, Widen(bits), 4, 5);
    });
}

void BM_Yardstick_snprintf_5f(benchmark::State& state) {
    FormatRule(state, Reals(), [](std::string& out, std::uint32_t bits) {
        // Large enough for any finite float: the largest has 39 digits before the point, so with a
        // sign, the point and 5 decimals it takes 46 characters. As nothing is cut off, n is the
        // length really written.
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%.5f", std::bit_cast<float>(bits));
        out.append(text, static_cast<std::size_t>(n));
    });
}

void BM_FormatFixed_Angle(benchmark::State& state) {
    FormatRule(state, Input().angles, [](std::string& out, std::uint32_t bits) {
        AppendFixedAngle(out, bits);
    });
}

// AppendFixedAngle gets the raw bits, while here the factor -100 is applied before formatting, in
// long double.
void BM_FormatFixed_Angle_Reference(benchmark::State& state) {
    FormatRule(state, Input().angles, [](std::string& out, std::uint32_t bits) {
        AppendFixed(out, Widen(bits) * -100.0L, 4, 2);
    });
}

void BM_Yardstick_snprintf_2f(benchmark::State& state) {
    FormatRule(state, Input().angles, [](std::string& out, std::uint32_t bits) {
        char text[64];
        // The factor is a double, so the product is one too, which is what %.2f expects. The bits
        // of 0.25f print as -25.00, and those of 0.0f as -0.00, since the product keeps the minus
        // sign.
        const int n =
            std::snprintf(text, sizeof text, "%.2f", std::bit_cast<float>(bits) * -100.0);
        out.append(text, static_cast<std::size_t>(n));
    });
}

void BM_FormatUnsigned(benchmark::State& state) {
    FormatRule(state, Input().integers, [](std::string& out, std::uint32_t value) {
        AppendUnsigned(out, value);
    });
}

// Field texts as the conversion reads them: listing texts, "." made ",".
struct FieldTexts {
    std::string bytes;               // each text followed by a NUL, for strtof
    // Views into bytes. A copy of this struct would still point into the original's buffer, so the
    // texts are handed around by reference.
    std::vector<std::string_view> fields;
    // Leaves out the NULs, so that the byte rate counts field text alone.
    std::size_t text_bytes = 0;
};

// Works in two passes: the first appends the texts and notes where they begin, the second makes
// the views. For the integers 12 and 0xFFFFFFFF, bytes becomes 12, NUL, -1, NUL; begins holds 0
// and 3; text_bytes is 4. comma has no effect when integers is set.
FieldTexts MakeFieldTexts(bool comma, bool integers) {
    FieldTexts t;
    // Offsets rather than views, because bytes may move to a new buffer while it grows, which
    // would leave earlier views dangling.
    std::vector<std::size_t> begins;
    std::string text;
    const std::span<const std::uint32_t> values =
        integers ? std::span<const std::uint32_t>(Input().integers).first(kRuleFields) : Reals();
    for (std::uint32_t bits : values) {
        text.clear();
        if (integers) {
            // This one bit pattern is written as a signed -1, so the integer parsers also meet a
            // minus sign; other values take the unsigned form.
            if (bits == 0xFFFFFFFFu) text = "-1";
            else AppendUnsigned(text, bits);
        } else {
            AppendFixed(text, Widen(bits), 4, 5);
            // The separator must match the one the parser is told to expect: ParseReal and
            // ReadRealFast are called with ',', whereas strtof gets the texts with the point left
            // in.
            if (comma) std::replace(text.begin(), text.end(), '.', ',');
        }
        begins.push_back(t.bytes.size());
        t.bytes.append(text);
        t.bytes.push_back('\0');
        t.text_bytes += text.size();
    }
    // Builds the view from a bare pointer, so its length is found by searching for the NUL. bytes
    // must not change after this loop.
    for (std::size_t b : begins) t.fields.emplace_back(t.bytes.c_str() + b);
    return t;
}

// Built on the first call and shared afterwards. That call happens while ParseRule's arguments are
// evaluated, before its timing loop, so making the texts is not measured.
const FieldTexts& CommaReals() {
    static const FieldTexts t = MakeFieldTexts(true, false);
    return t;
}

// The same numbers as CommaReals, with the point that strtof needs in the C locale set by main.
const FieldTexts& PointReals() {
    static const FieldTexts t = MakeFieldTexts(false, false);
    return t;
}

const FieldTexts& IntegerTexts() {
    static const FieldTexts t = MakeFieldTexts(false, true);
    return t;
}

// One iteration parses the whole set of texts. The result of a single parse goes to DoNotOptimize,
// so no call can be dropped as unused.
template <typename Parse>
void ParseRule(benchmark::State& state, const FieldTexts& texts, Parse parse) {
    for (auto _ : state) {
        for (std::string_view field : texts.fields) benchmark::DoNotOptimize(parse(field));
    }
    SetRates(state, texts.text_bytes, texts.fields.size(), "fields/s");
}

void BM_ParseReal(benchmark::State& state) {
    ParseRule(state, CommaReals(), [](std::string_view f) { return ParseReal(f, ','); });
}

void BM_ReadRealFast(benchmark::State& state) {
    // An empty result becomes 0 rather than a second attempt by another route, so the time is that
    // of ReadRealFast alone.
    ParseRule(state, CommaReals(), [](std::string_view f) { return ReadRealFast(f, ',').value_or(0); });
}

void BM_Yardstick_strtof(benchmark::State& state) {
    ParseRule(state, PointReals(),
              [](std::string_view f) { return std::strtof(f.data(), nullptr); });
}

void BM_ParseInteger(benchmark::State& state) {
    ParseRule(state, IntegerTexts(), [](std::string_view f) { return ParseInteger(f); });
}

void BM_Yardstick_strtol(benchmark::State& state) {
    ParseRule(state, IntegerTexts(),
              [](std::string_view f) { return std::strtol(f.data(), nullptr, 10); });
}

// UseRealTime bases the iteration count and the rates on wall-clock time. That matters for work
// spread over several threads, where the main thread's CPU time would show only a part of it.
#define VELMORA_BENCH(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->UseRealTime()

// The function name given here is also the key under which MedianReporter stores the times.
// PrintRatios looks it up as a string, so renaming a benchmark means changing its tables too.
VELMORA_BENCH(BM_BinaryToListing);
VELMORA_BENCH(BM_Yardstick_BinaryToListing);
VELMORA_BENCH(BM_ListingToBinary);
VELMORA_BENCH(BM_ListingToBinary_FromLines);
VELMORA_BENCH(BM_ListingTextToBinary);
VELMORA_BENCH(BM_ListingTextToBinary_Map);
VELMORA_BENCH(BM_Yardstick_ListingToBinary);
VELMORA_BENCH(BM_SplitLines);
VELMORA_BENCH(BM_JoinLines);
VELMORA_BENCH(BM_FormatFixed_Position);
VELMORA_BENCH(BM_FormatFixed_Position_Reference);
VELMORA_BENCH(BM_Yardstick_snprintf_5f);
VELMORA_BENCH(BM_FormatFixed_Angle);
VELMORA_BENCH(BM_FormatFixed_Angle_Reference);
VELMORA_BENCH(BM_Yardstick_snprintf_2f);
VELMORA_BENCH(BM_FormatUnsigned);
VELMORA_BENCH(BM_ParseReal);
VELMORA_BENCH(BM_ReadRealFast);
VELMORA_BENCH(BM_Yardstick_strtof);
VELMORA_BENCH(BM_ParseInteger);
VELMORA_BENCH(BM_Yardstick_strtol);

// --- Ratios ----------------------------------------------------------------

// Shows the usual table and keeps each benchmark's median (or its only run)
// in seconds per iteration, of wall-clock time and of the process's CPU
// time. On a machine busy with other work the CPU times are the steadier.
struct Times {
    // Seconds per iteration; zero doubles as the mark for a benchmark without a result.
    double real = 0.0;
    double cpu = 0.0;
};

class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The base class prints the usual table; without this call the results would be collected
        // but not shown.
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // A failed run stores nothing, so its rows are later left out instead of being
            // computed from a meaningless time.
            if (run.error_occurred) continue;
            // Times arrive in the benchmark's own unit, here milliseconds, and the multiplier is
            // that unit's count per second: 250 ms / 1000 = 0.25 s.
            const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
            const Times times{run.GetAdjustedRealTime() / unit, run.GetAdjustedCPUTime() / unit};
            // The bare function name, without the suffix that UseRealTime adds to the displayed
            // name; with the suffix, the lookups in PrintRatios would find nothing.
            const std::string& name = run.run_name.function_name;
            // With repetitions, the single runs are passed over and the library's median aggregate
            // is taken. Without them there is no aggregate, and the second branch takes the one
            // run.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians_[name] = times;
            else if (run.run_type == Run::RT_Iteration && run.repetitions <= 1)
                medians_[name] = times;
        }
    }

    // Zeros when the benchmark did not run (filtered out).
    Times Of(const std::string& name) const {
        const auto it = medians_.find(name);
        return it == medians_.end() ? Times{} : it->second;
    }

private:
    std::map<std::string, Times> medians_;
};

// Divides the slow time by the fast one, so above 1 means the second benchmark wins. With 1.0 s
// against 0.25 s wall and 0.2 s CPU it prints 4.00 x and 5.00 x; for a target of 5 the verdict is
// then "met in CPU time".
void PrintRatio(const MedianReporter& r, const char* what, const char* slow, const char* fast,
                double target) {
    const Times s = r.Of(slow);
    const Times f = r.Of(fast);
    // A filter may have left out either side; the row is then skipped, which also avoids dividing
    // by zero wall time.
    if (s.real == 0.0 || f.real == 0.0) return;
    const double real = s.real / f.real;
    const double cpu = s.cpu / f.cpu;
    // The label is an argument and not part of the format, so one that contains %.5f is printed as
    // it stands.
    std::printf("  %-44s %7.2f x  %7.2f x", what, real, cpu);
    // Target 0 marks a ratio given for information, without a verdict.
    if (target > 0)
        std::printf("   target >= %.0f: %s", target,
                    real >= target ? "met" : (cpu >= target ? "met in CPU time" : "NOT MET"));
    std::printf("\n");
}

void PrintThroughput(const MedianReporter& r, const char* what, const char* name,
                     std::size_t bytes, std::size_t records) {
    const Times t = r.Of(name);
    // No row for a benchmark that was filtered out or failed.
    if (t.real == 0.0) return;
    std::printf("  %-44s %8.1f ms %8.1f ms  %7.1f MB/s  %6.2f M records/s\n", what, t.real * 1e3,
                t.cpu * 1e3, static_cast<double>(bytes) / t.real / 1e6,
                static_cast<double>(records) / t.real / 1e6);
}

void PrintRatios(const MedianReporter& r) {
    const BenchInput& in = Input();
    std::printf("\nInput: %zu instances, %zu cars; binary file %.1f MB, listing %.1f MB\n",
                kInstances, kCars, static_cast<double>(in.binary.size()) / 1e6,
                static_cast<double>(in.listing_text.size()) / 1e6);
    std::printf("\nConversions (medians: wall-clock, CPU; MB/s of the input, wall-clock):\n");
    // The names must match the registered functions exactly. A misspelt one causes no error: its
    // row just disappears from the output.
    const struct {
        const char* what;
        const char* name;
        std::size_t bytes;
    } conversions[] = {
        {"binary -> listing", "BM_BinaryToListing", in.binary.size()},
        {"binary -> listing, snprintf yardstick", "BM_Yardstick_BinaryToListing", in.binary.size()},
        {"listing -> binary", "BM_ListingToBinary", in.listing_text.size()},
        {"  of which ListingToBinary on split lines", "BM_ListingToBinary_FromLines", in.listing_text.size()},
        {"  of which SplitLines", "BM_SplitLines", in.listing_text.size()},
        {"listing -> binary from the text, every thread", "BM_ListingTextToBinary", in.listing_text.size()},
        {"  the same on the map-like input", "BM_ListingTextToBinary_Map", MapInput().listing_text.size()},
        {"listing -> binary, strtof yardstick", "BM_Yardstick_ListingToBinary", in.listing_text.size()},
    };
    for (const auto& row : conversions) PrintThroughput(r, row.what, row.name, row.bytes, in.records);
    std::printf("\nRatios (slower median / faster median: wall-clock, CPU time):\n");
    // What, the slower benchmark, the faster one, and the target (0: none).
    const struct {
        const char* what;
        const char* slow;
        const char* fast;
        double target;
    } ratios[] = {
        {"binary -> listing vs snprintf yardstick", "BM_Yardstick_BinaryToListing", "BM_BinaryToListing", 5},
        {"listing -> binary vs strtof yardstick", "BM_Yardstick_ListingToBinary", "BM_ListingToBinary", 3},
        {"  the same from split lines", "BM_Yardstick_ListingToBinary", "BM_ListingToBinary_FromLines", 0},
        {"  the same from the text, every thread", "BM_Yardstick_ListingToBinary", "BM_ListingTextToBinary", 0},
        {"FormatFixed 5 decimals vs snprintf %.5f", "BM_Yardstick_snprintf_5f", "BM_FormatFixed_Position", 0},
        {"FormatFixed 5 decimals: fast vs reference", "BM_FormatFixed_Position_Reference", "BM_FormatFixed_Position", 0},
        {"FormatFixed angle vs snprintf %.2f", "BM_Yardstick_snprintf_2f", "BM_FormatFixed_Angle", 0},
        {"FormatFixed angle: fast vs reference", "BM_FormatFixed_Angle_Reference", "BM_FormatFixed_Angle", 0},
        {"ParseReal vs strtof", "BM_Yardstick_strtof", "BM_ParseReal", 0},
        {"ReadRealFast vs ParseReal (the steps)", "BM_ParseReal", "BM_ReadRealFast", 0},
        {"ParseInteger vs strtol", "BM_Yardstick_strtol", "BM_ParseInteger", 0},
    };
    for (const auto& row : ratios) PrintRatio(r, row.what, row.slow, row.fast, row.target);
}

// What the machine charges for memory touched for the first time: every
// conversion writes its output into fresh pages (about 110 MB of lines one
// way, 45 MB of records the other), and so does the yardstick.
void PrintFirstTouchCost() {
    constexpr std::size_t kBytes = std::size_t{64} << 20;
    constexpr std::size_t kPage = 4096;
    // A fresh anonymous mapping has no pages behind it yet, whereas memory from the allocator
    // might have been touched before.
    void* memory = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    // Volatile, because nothing reads the bytes back and the compiler could otherwise remove the
    // stores.
    auto* bytes = static_cast<volatile char*>(memory);
    const auto start = std::chrono::steady_clock::now();
    // One store is enough to bring in a page, so the loop makes 16384 of them for 64 MiB. If they
    // take 16.384 ms, the report says 1.00 us per page and 24 ms per 100 MB.
    for (std::size_t i = 0; i < kBytes; i += kPage) bytes[i] = 1;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    munmap(memory, kBytes);
    std::printf("\nFirst touch of fresh memory: %.2f us per 4 KiB page (%.0f ms per 100 MB)\n",
                seconds * 1e6 / static_cast<double>(kBytes / kPage), seconds * 1e3 * 100e6 / kBytes);
}

// --- Peak memory -------------------------------------------------------------

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

void PrintPeak(const char* what, std::size_t peak, std::size_t input, std::size_t output) {
    // Zero is how MeasurePeakMemory reports a failed child, not a real figure.
    if (peak == 0) {
        std::printf("  %-20s measurement failed\n", what);
        return;
    }
    // The process's own baseline stays in the peak. An input of 40 MB, an output of 110 MB and a
    // peak of 225 MB give 1.50.
    const double ratio = static_cast<double>(peak) / static_cast<double>(input + output);
    std::printf("  %-20s peak %7.1f MB; input %6.1f MB + output %6.1f MB; peak / (in + out) "
                "%.2f   target <= 2: %s\n",
                what, static_cast<double>(peak) / 1e6, static_cast<double>(input) / 1e6,
                static_cast<double>(output) / 1e6, ratio, ratio <= 2.0 ? "met" : "NOT MET");
}

// The inputs as files, for timing or profiling the programs by hand.
bool WriteInputs(const std::string& folder) {
    // The pairs hold references, so the large inputs are not copied to build this table.
    const std::pair<const char*, const BenchInput&> inputs[] = {{"bench", Input()},
                                                                {"map", MapInput()}};
    for (const auto& [name, in] : inputs) {
        const std::string path = folder + "/" + name;
        if (!WriteFile(path + ".ipl", in.binary.data(), in.binary.size()) ||
            !WriteFile(path + ".txt", in.listing_text.data(), in.listing_text.size()))
            return false;
        std::printf("%s.ipl, %s.txt\n", path.c_str(), path.c_str());
    }
    return true;
}

void PrintPeakMemory() {
    const BenchInput& in = Input();
    // A writable array, because mkdtemp replaces the X's in place with the name it has chosen.
    char dir[] = "/tmp/velmora-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    const std::string binary_path = std::string(dir) + "/big.ipl";
    const std::string text_path = std::string(dir) + "/big.txt";
    // The children get a path and read the file themselves, so both inputs must be on disk before
    // the first measurement.
    if (WriteFile(binary_path, in.binary.data(), in.binary.size()) &&
        WriteFile(text_path, in.listing_text.data(), in.listing_text.size())) {
        std::printf("\nPeak memory (peak resident set of a child process that reads the file "
                    "and converts it):\n");
        // In this mode the child converts nothing and does not open the path; it reports just what
        // the process itself needs.
        const std::size_t baseline = MeasurePeakMemory(Conversion::None, binary_path);
        std::printf("  %-20s %7.1f MB (the process alone, included below)\n", "baseline",
                    static_cast<double>(baseline) / 1e6);
        PrintPeak("binary -> listing", MeasurePeakMemory(Conversion::BinaryToListing, binary_path),
                  in.binary.size(), in.listing_text.size());
        PrintPeak("listing -> binary", MeasurePeakMemory(Conversion::ListingToBinary, text_path),
                  in.listing_text.size(), in.binary.size());
    }
    // Runs after a failed write too, so a partly written file does not stay behind. The files go
    // first, since rmdir removes only an empty directory.
    std::remove(binary_path.c_str());
    std::remove(text_path.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace velmora::bench

int main(int argc, char** argv) {
    using namespace velmora::bench;
    // The bench starts itself again for these measurements, so the child modes are handled before
    // anything else. Making the inputs first would add their memory to the child's peak.
    if (argc >= 2 && std::strcmp(argv[1], kPeakMemoryFlag) == 0)
        return RunPeakMemoryChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], kRunMeasuredFlag) == 0) return RunMeasuredChild(argc, argv);
    // snprintf and strtof follow the locale's decimal separator; with a comma locale the
    // yardsticks would write and expect different texts.
    std::setlocale(LC_ALL, "C");
    bool memory = true;
    bool whole_process = true;
    bool whole_process_only = false;
    int process_runs = 7;
    const char* inputs_folder = nullptr;
    std::string memory_folder = "/dev/shm";
    // Our own flags go before Google Benchmark sees the rest.
    for (int i = 1; i < argc; ++i) {
        const bool skip_memory = std::strcmp(argv[i], "--velmora_skip_memory") == 0;
        const bool only_process = std::strcmp(argv[i], "--velmora_whole_process_only") == 0;
        const bool skip_process = std::strcmp(argv[i], "--velmora_skip_whole_process") == 0;
        // 23 is the length of the flag including its '=', so argv[i] + 23 is where the value
        // starts. The two numbers have to change together with the flag's name.
        const bool runs = std::strncmp(argv[i], "--velmora_process_runs=", 23) == 0;
        const bool write_inputs = std::strncmp(argv[i], "--velmora_write_inputs=", 23) == 0;
        const bool in_memory = std::strncmp(argv[i], "--velmora_memory_folder=", 24) == 0;
        if (!skip_memory && !only_process && !skip_process && !runs && !write_inputs && !in_memory) continue;
        if (in_memory) memory_folder = argv[i] + 24;
        // Points into the argument's own text. The removal below shifts only the pointers in argv,
        // so this one stays valid.
        if (write_inputs) inputs_folder = argv[i] + 23;
        if (skip_memory) memory = false;
        if (skip_process) whole_process = false;
        // atoi gives 0 for text that is no number, so "=0" and "=abc" both end up as 1 run, while
        // "=12" gives 12.
        if (runs) process_runs = std::max(1, std::atoi(argv[i] + 23));
        if (only_process) whole_process_only = true;
        // Closes the gap by moving the later arguments down one place. The index then steps back,
        // because the next argument now sits in this slot and would otherwise be skipped: after
        // removing argv[1], the old argv[2] is examined as argv[1].
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        --i;
    }
    // Writing the inputs takes precedence over the other modes and ends the program without
    // running a benchmark.
    if (inputs_folder != nullptr) return WriteInputs(inputs_folder) ? 0 : 1;
    // Checked without regard to whole_process, so this flag wins when the skip flag is given as
    // well.
    if (whole_process_only) {
        PrintWholeProcess(process_runs, memory_folder);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    // Initialize has taken out the flags it knows, so whatever is left is a mistyped option and
    // ends the run.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::printf("Making the inputs...\n");
    // Without the flush, the message could sit in the buffer through the wait it announces when
    // the output goes to a pipe or file.
    std::fflush(stdout);
    // The results are dropped. The calls stand here so that this work comes before the timed
    // loops, some of which call Input() themselves.
    Input();
    MapInput();
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Must follow the run, since it reads the medians the reporter gathered there.
    PrintRatios(reporter);
    PrintFirstTouchCost();
    if (memory) PrintPeakMemory();
    if (whole_process) PrintWholeProcess(process_runs, memory_folder);
    benchmark::Shutdown();
    return 0;
}
