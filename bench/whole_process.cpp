#include "whole_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_input.h"

namespace velmora::bench {

namespace {

struct ProcessRun {
    double seconds = 0;
    double peak_bytes = 0;
    bool ok = false;
};

// The program, its output to /dev/null, waited for; wall clock and peak
// resident memory of the child alone. Run from the launcher.
ProcessRun RunHere(char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(argv[0], argv);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    ProcessRun run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peak_bytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// The same through the launcher, which reports on a pipe.
ProcessRun Run(const std::vector<std::string>& args) {
    std::string self(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", self.data(), self.size());
    if (n <= 0) return {};
    self.resize(static_cast<std::size_t>(n));
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    const pid_t launcher = fork();
    if (launcher == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        std::vector<char*> argv = {self.data(), const_cast<char*>(kRunMeasuredFlag)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(pipe_ends[1]);
    char report[128] = {};
    std::size_t got = 0;
    ssize_t r;
    while (got + 1 < sizeof report && (r = read(pipe_ends[0], report + got, sizeof report - 1 - got)) > 0)
        got += static_cast<std::size_t>(r);
    close(pipe_ends[0]);
    int status = 0;
    waitpid(launcher, &status, 0);
    ProcessRun run;
    double kib = 0;
    int ok = 0;
    if (std::sscanf(report, "%lf %lf %d", &run.seconds, &kib, &ok) == 3) {
        run.peak_bytes = kib * 1024.0;
        run.ok = ok == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return run;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
        const ProcessRun a = Run({VELMORA_CLI_PATH, row.command, row.input, "-o", output});
        const ProcessRun b = Run({VELMORA_YARDSTICK_PATH, row.command, row.input, output});
        const ProcessRun c = Run({VELMORA_CHARCONV_YARDSTICK_PATH, row.command, row.input, output});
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
    const ProcessRun run = RunHere(argv + 2);
    std::printf("%.6f %.0f %d\n", run.seconds, run.peak_bytes / 1024.0, run.ok ? 1 : 0);
    return 0;
}

void PrintWholeProcess(int runs) {
    char dir[] = "/tmp/velmora-whole-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    const std::string folder = dir;
    const std::string binary = folder + "/big.ipl";
    const std::string text = folder + "/big.txt";
    const std::string output = folder + "/out";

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
    std::remove(binary.c_str());
    std::remove(text.c_str());
    std::remove(output.c_str());
    rmdir(dir);
}

}  // namespace velmora::bench
