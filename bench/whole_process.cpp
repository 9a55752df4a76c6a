#include "whole_process.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench_input.h"
#include "launch.h"

namespace velmora::bench {

namespace {

struct ProcessRun {
    double seconds = 0;
    double peak_bytes = 0;
    bool ok = false;
};

// The program run from the launcher, which reports "SECONDS PEAK_KIB OK".
ProcessRun RunMeasured(const std::vector<std::string>& args) {
    std::vector<std::string> launcher = {kRunMeasuredFlag};
    launcher.insert(launcher.end(), args.begin(), args.end());
    const std::optional<std::string> report = OutputOfSelf(launcher);
    ProcessRun run;
    double kib = 0;
    int ok = 0;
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
    double charconv_target;  // and than the charconv one (0: none)
    bool output_counts;      // the peak may hold the output too
};

struct Inputs {
    const char* name;
    const BenchInput& input;
};

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

// One row: each program in turn, `runs` times, so that all meet the same
// machine.
void PrintRow(const char* input_name, const Row& row, const std::string& output, int runs) {
    std::vector<double> ours, stdio, charconv, peak;
    bool ok = true;
    for (int i = 0; i < runs; ++i) {
        const ProcessRun a = RunMeasured({VELMORA_CLI_PATH, row.command, row.input, "-o", output});
        const ProcessRun b = RunMeasured({VELMORA_YARDSTICK_PATH, row.command, row.input, output});
        const ProcessRun c = RunMeasured({VELMORA_CHARCONV_YARDSTICK_PATH, row.command, row.input, output});
        ok = ok && a.ok && b.ok && c.ok;
        ours.push_back(a.seconds);
        stdio.push_back(b.seconds);
        charconv.push_back(c.seconds);
        peak.push_back(a.peak_bytes);
    }
    if (!ok) {
        std::printf("  %-8s %-10s a run failed\n", input_name, row.command);
        return;
    }
    const double stdio_ratio = Median(stdio) / Median(ours);
    const double charconv_ratio = Median(charconv) / Median(ours);
    const double most_peak = *std::max_element(peak.begin(), peak.end());
    const double bound = row.input_bytes + (row.output_counts ? row.output_bytes : 0) + 32 * kMiB;
    std::printf("  %-8s %-10s %7.0f ms %7.0f ms %6.2f x (>= %.0f) %7.0f ms %6.2f x", input_name,
                row.command, Median(ours) * 1e3, Median(stdio) * 1e3, stdio_ratio,
                row.stdio_target, Median(charconv) * 1e3, charconv_ratio);
    if (row.charconv_target > 0)
        std::printf(" (>= %.1f)", row.charconv_target);
    else
        std::printf("         ");
    const bool speed = stdio_ratio >= row.stdio_target &&
                       (row.charconv_target == 0 || charconv_ratio >= row.charconv_target);
    std::printf(" %6.1f MiB %6.1f MiB  speed %s, memory %s\n", most_peak / kMiB, bound / kMiB,
                Verdict(speed), Verdict(most_peak <= bound));
    std::fflush(stdout);
}

}  // namespace

int RunMeasuredChild(int argc, char** argv) {
    if (argc < 3) return 2;
    const Timing timing = Run(std::vector<std::string>(argv + 2, argv + argc));
    std::printf("%.6f %ld %d\n", timing.seconds, timing.peak_kib, timing.status == 0 ? 1 : 0);
    return 0;
}

void PrintWholeProcess(int runs) {
    const ScratchFolder folder("velmora-whole");
    const std::string binary = (folder.path() / "big.ipl").string();
    const std::string text = (folder.path() / "big.txt").string();
    const std::string output = (folder.path() / "out").string();

    std::printf("\nWhole process: velmora-cli on a file beside two yardstick programs doing the "
                "same, stdio (snprintf / strtof)\nand charconv (to_chars / from_chars, buffered "
                "writes); wall clock, medians of %d runs interleaved; peak resident\nmemory of "
                "velmora-cli against its bound (input + 32 MiB, to-binary + output). Inputs: "
                "'bench' the benchmark's\nown values with their awkward ones, 'map' values as a "
                "map has them.\n", runs);
    std::printf("  %-8s %-10s %10s %10s %16s %10s %16s %10s %10s\n", "input", "command",
                "velmora", "stdio", "ratio (target)", "charconv", "ratio (target)", "peak",
                "bound");
    const Inputs inputs[] = {{"bench", Input()}, {"map", MapInput()}};
    for (const Inputs& each : inputs) {
        const BenchInput& in = each.input;
        if (!WriteFile(binary, in.binary.data(), in.binary.size()) ||
            !WriteFile(text, in.listing_text.data(), in.listing_text.size()))
            break;
        const Row rows[] = {
            {"to-text", binary, static_cast<double>(in.binary.size()),
             static_cast<double>(in.listing_text.size()), 6, 0, false},
            {"to-binary", text, static_cast<double>(in.listing_text.size()),
             static_cast<double>(in.binary.size()), 3, 1.5, true},
        };
        for (const Row& row : rows) PrintRow(each.name, row, output, runs);
    }
}

}  // namespace velmora::bench
