/*
 * Times velmora-cli against two yardstick programs as whole processes and prints a table of
 * medians, ratios and peak memory. PrintWholeProcess writes the input files and picks the output
 * places, then PrintRow runs the three programs in turn for each conversion. Every run goes
 * through RunMeasured, which starts this program again as a launcher; RunMeasuredChild is that
 * launcher's side and answers with one line of text. The two sides share only the argument order
 * and that line's format, so they must change together.
 */
#include "whole_process.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "bench_input.h"
#include "launch.h"

namespace velmora::bench {

namespace {

// A run counts as failed until a complete report has been parsed, hence the false default.
struct ProcessRun {
    double seconds = 0;
    double peak_bytes = 0;
    bool ok = false;
};

// The program run from the launcher, which reports "SECONDS PEAK_KIB OK".
ProcessRun RunMeasured(const std::vector<std::string>& args) {
    // The flag must come first: the launcher finds the program to run at argv[2], just behind it.
    std::vector<std::string> launcher = {kRunMeasuredFlag};
    launcher.insert(launcher.end(), args.begin(), args.end());
    const std::optional<std::string> report = OutputOfSelf(launcher);
    ProcessRun run;
    double kib = 0;
    int ok = 0;
    // All three fields must parse; a missing or cut-off report leaves `ok` false.
    if (report && std::sscanf(report->c_str(), "%lf %lf %d", &run.seconds, &kib, &ok) == 3) {
        run.peak_bytes = kib * 1024.0;
        run.ok = ok == 1;
    }
    return run;
}

bool WriteFile(const std::string& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

constexpr double kMiB = 1024.0 * 1024.0;

struct Row {
    const char* command;
    std::string input;
    double input_bytes;
    double output_bytes;
    double stdio_target;     // at least this many times quicker than the stdio yardstick
    double charconv_target;  // and than the charconv one
    bool output_counts;      // the peak may hold the output too
};

struct Inputs {
    const char* name;
    const BenchInput& input;
};

// Where the outputs go: in memory (tmpfs), so that the programs are compared
// and not the disk, and on disk, as users mostly meet them.
struct Place {
    const char* name;
    std::string output;
    bool judged;  // the targets hold here
};

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

struct Times {
    std::vector<double> ours, stdio, charconv, peak;
};

// One row: each program in turn, `runs` times, into each place in turn, so
// that all meet the same machine.
void PrintRow(const char* input_name, const Row& row, const std::vector<Place>& places, int runs) {
    // Indexed like `places`, so times[p] holds the samples of places[p] alone.
    std::vector<Times> times(places.size());
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        for (std::size_t p = 0; p < places.size(); ++p) {
            const std::string& output = places[p].output;
            const ProcessRun a = RunMeasured({VELMORA_CLI_PATH, row.command, row.input, "-o", output});
            const ProcessRun b = RunMeasured({VELMORA_YARDSTICK_PATH, row.command, row.input, output});
            const ProcessRun c = RunMeasured({VELMORA_CHARCONV_YARDSTICK_PATH, row.command, row.input, output});
            // A failure doesn't stop the loop, but one failed run out of all of them discards the
            // row for every place, so no median rests on a partial sample.
            ok = ok && a.ok && b.ok && c.ok;
            times[p].ours.push_back(a.seconds);
            times[p].stdio.push_back(b.seconds);
            times[p].charconv.push_back(c.seconds);
            times[p].peak.push_back(a.peak_bytes);
        }
    }
    if (!ok) {
        std::printf("  %-6s %-10s a run failed\n", input_name, row.command);
        return;
    }
    for (std::size_t p = 0; p < places.size(); ++p) {
        const Times& t = times[p];
        // Yardstick over ours, so above 1 means velmora-cli is quicker: 300 ms against 20 ms gives
        // 15.
        const double stdio_ratio = Median(t.stdio) / Median(t.ours);
        const double charconv_ratio = Median(t.charconv) / Median(t.ours);
        // The worst run and not the median, since the memory bound has to hold in each run.
        const double most_peak = *std::max_element(t.peak.begin(), t.peak.end());
        // With 10 MiB in and 4 MiB out, to-text may peak at 42 MiB and to-binary, whose output
        // counts, at 46 MiB.
        const double bound = row.input_bytes + (row.output_counts ? row.output_bytes : 0) + 32 * kMiB;
        std::printf("  %-6s %-10s %-7s %7.0f ms %7.0f ms %6.2f x %7.0f ms %6.2f x %7.1f MiB %7.1f MiB",
                    input_name, row.command, places[p].name, Median(t.ours) * 1e3, Median(t.stdio) * 1e3,
                    stdio_ratio, Median(t.charconv) * 1e3, charconv_ratio, most_peak / kMiB, bound / kMiB);
        if (places[p].judged) {
            const bool speed = stdio_ratio >= row.stdio_target && charconv_ratio >= row.charconv_target;
            std::printf("  (>= %.0f x, %.0f x) speed %s, memory %s", row.stdio_target, row.charconv_target,
                        Verdict(speed), Verdict(most_peak <= bound));
        }
        std::printf("\n");
    }
    // Shows each finished row at once, even when stdout is a pipe or a file and so fully buffered.
    std::fflush(stdout);
}

// True for a folder on a file system held in memory.
bool IsInMemory(const std::string& folder) {
#ifdef __linux__
    struct statfs info {};
    // A folder that statfs can't look up counts as not in memory, which leaves the disk as the
    // only place.
    return statfs(folder.c_str(), &info) == 0 && info.f_type == TMPFS_MAGIC;
#else
    (void)folder;
    return false;
#endif
}

}  // namespace

int RunMeasuredChild(int argc, char** argv) {
    // Needs at least self, the flag and a program; the program's own arguments may be absent.
    if (argc < 3) return 2;
    const Timing timing = Run(std::vector<std::string>(argv + 2, argv + argc));
    // RunMeasured's sscanf reads these fields in this order. An exit status of 0 becomes 1 here,
    // meaning success.
    std::printf("%.6f %ld %d\n", timing.seconds, timing.peak_kib, timing.status == 0 ? 1 : 0);
    // Zero even when the measured program failed, as that failure travels in the third field.
    return 0;
}

void PrintWholeProcess(int runs, const std::string& memory_folder) {
    const ScratchFolder folder("velmora-whole");
    const std::string binary = (folder.path() / "big.ipl").string();
    const std::string text = (folder.path() / "big.txt").string();
    std::vector<Place> places;
    // Declared out here so that the folder object outlives the rows that write into it.
    std::optional<ScratchFolder> in_memory;
    if (IsInMemory(memory_folder)) {
        in_memory.emplace("velmora-whole", memory_folder);
        places.push_back({"memory", (in_memory->path() / "out").string(), true});
    }
    // `places` is still without the disk when empty() is evaluated, so the disk is judged only if
    // no memory place was added. Exactly one place is judged either way.
    places.push_back({"disk", (folder.path() / "out").string(), places.empty()});

    std::printf("\nWhole process: velmora-cli on a file beside two yardstick programs doing the "
                "same, stdio (snprintf / strtof)\nand charconv (to_chars / from_chars, buffered "
                "writes); wall clock, medians of %d runs interleaved; peak resident\nmemory of "
                "velmora-cli against its bound (input + 32 MiB, to-binary + output). Inputs: "
                "'bench' the benchmark's\nown values with their awkward ones, 'map' values as a "
                "map has them. Outputs into %s (memory)\nand %s (disk), in turns; the targets "
                "hold for the first.\n",
                runs, in_memory ? in_memory->path().c_str() : "(no tmpfs: none)", folder.path().c_str());
    std::printf("  %-6s %-10s %-7s %10s %10s %8s %10s %8s %11s %11s\n", "input", "command", "output",
                "velmora", "stdio", "ratio", "charconv", "ratio", "peak", "bound");
    const Inputs inputs[] = {{"bench", Input()}, {"map", MapInput()}};
    for (const Inputs& each : inputs) {
        const BenchInput& in = each.input;
        // Both inputs reuse the same two paths, so the files are rewritten before each input's
        // rows; a failed write ends the table.
        if (!WriteFile(binary, in.binary.data(), in.binary.size()) ||
            !WriteFile(text, in.listing_text.data(), in.listing_text.size()))
            break;
        const Row rows[] = {
            {"to-text", binary, static_cast<double>(in.binary.size()),
             static_cast<double>(in.listing_text.size()), 15, 6, false},
            {"to-binary", text, static_cast<double>(in.listing_text.size()),
             static_cast<double>(in.binary.size()), 8, 6, true},
        };
        for (const Row& row : rows) PrintRow(each.name, row, places, runs);
    }
}

}  // namespace velmora::bench
