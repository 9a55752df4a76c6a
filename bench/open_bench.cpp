// What a user waits for in the desktop program with the benchmark file.
//
// First its Open against the core conversion alone: how much the window adds
// (reading the file, the model reset, painting the first rows of the
// listing) to BinaryToListing. Each is timed several times, each time into
// new lists (a fresh window), and the medians are compared.
//
// Then the rest of a round trip in one window: the first full paint,
// scrolling to the listing's end, Save, and the Converter on the saved text,
// whole and from the chosen file to its save dialog against reading the file
// and converting its lines alone (target: at most 1.5 times that). Wall
// clock beside this thread's processor time, which says how much of it was
// ours on a machine that other work keeps busy.
//
// Runs on Qt's offscreen platform when there is no display (tools/bench.sh
// sets it).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>

#include "Unit1.h"
#include "Unit2.h"
#include "bench_input.h"
#include "convert/binary_to_listing.h"
#include "convert/listing_to_binary.h"
#include "io/file_io.h"
#include "ipl/text_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

// Open may take at most this many times the conversion alone.
constexpr double kOpenTarget = 1.3;

struct Timing {
    double wall_ms;
    double cpu_ms;
};

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

Timing Time(const std::function<void()>& work) {
    const auto start = Clock::now();
    const double cpu_start = ThreadCpuMilliseconds();
    work();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            ThreadCpuMilliseconds() - cpu_start};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* step, const Timing& timing, const char* what) {
    std::printf("  %-20s %8.1f ms wall %8.1f ms cpu  %s\n", step, timing.wall_ms, timing.cpu_ms, what);
}

// Open's median against the conversion's, each into a fresh window. False
// when a box came up or nothing was listed.
bool OpenAgainstConversion(QApplication& application, const velmora::bench::BenchInput& input,
                           const QString& path) {
    std::vector<double> core, core_cpu;
    std::vector<double> open, open_cpu;
    // Open's steps: the command (reading, converting, the model's reset),
    // the events after it, the list's first paint (with its layout).
    std::vector<double> steps[3], steps_cpu[3];
    int boxes = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        const Timing conversion = Time([&] {
            velmora::Lines header_lines;
            velmora::Lines listing;
            velmora::BinaryToListing(std::span<const std::uint8_t>(input.binary), header_lines, listing);
        });
        core.push_back(conversion.wall_ms);
        core_cpu.push_back(conversion.cpu_ms);

        velmora::TForm1 form1;
        velmora::TForm2 form2;
        form1.SetConvertingWindow(&form2);
        form1.RunFileDialog = [&](QFileDialog& dialog) {
            dialog.selectFile(path);
            return true;
        };
        form1.RunMessageBox = [&](QMessageBox&) { ++boxes; };
        form1.show();
        application.processEvents();
        auto* list = form1.findChild<QListView*>("ListBox2");
        auto* item = form1.findChild<QAction*>("ffnen1");
        if (list == nullptr || item == nullptr) return false;
        // From the menu command to the listing's first rows on the screen:
        // the view lays its rows out once the command has returned to the
        // event loop, as it does for a user.
        const Timing command = Time([&] { item->trigger(); });
        const Timing laid_out = Time([&] { application.processEvents(); });
        const Timing painted = Time([&] { list->viewport()->repaint(); });
        open.push_back(command.wall_ms + laid_out.wall_ms + painted.wall_ms);
        open_cpu.push_back(command.cpu_ms + laid_out.cpu_ms + painted.cpu_ms);
        for (const auto& [step, timing] : {std::pair{0, command}, {1, laid_out}, {2, painted}}) {
            steps[step].push_back(timing.wall_ms);
            steps_cpu[step].push_back(timing.cpu_ms);
        }
        rows = list->model()->rowCount();
    }

    const double core_ms = Median(core);
    const double open_ms = Median(open);
    std::printf("\nDesktop Open of the benchmark file (%d listing lines; medians of %d runs, wall clock\n"
                "and this thread's processor time):\n",
                rows, kRuns);
    std::printf("  %-40s %8.1f ms wall %8.1f ms cpu\n", "BinaryToListing alone", core_ms, Median(core_cpu));
    std::printf("  %-40s %8.1f ms wall %8.1f ms cpu\n", "Open until the listing is shown", open_ms,
                Median(open_cpu));
    const char* const step_names[3] = {"  of it the command", "  the events after it", "  the list's layout and paint"};
    for (int step = 0; step < 3; ++step)
        std::printf("  %-40s %8.1f ms wall %8.1f ms cpu\n", step_names[step], Median(steps[step]),
                    Median(steps_cpu[step]));
    std::printf("  %-40s %7.2f x  wall %7.2f x  cpu  target <= %.1f: %s\n", "Open / conversion",
                open_ms / core_ms, Median(open_cpu) / Median(core_cpu), kOpenTarget,
                open_ms / core_ms <= kOpenTarget ? "met" : "NOT MET");
    return boxes == 0 && rows > 0;
}

// Paint, scroll, Save and the Converter in one window. False when a box
// came up or the round trip did not give the file's size back.
bool RoundTripInOneWindow(QApplication& application, const QTemporaryDir& dir, const QString& binary) {
    const QString text = dir.filePath("bench.txt.ipl");
    const QString back = dir.filePath("back.ipl");

    velmora::TForm1 form1;
    velmora::TForm2 form2;
    form1.SetConvertingWindow(&form2);
    QStringList answers;
    // When the Converter's save dialog came up, on both clocks.
    Clock::time_point save_dialog_wall{};
    double save_dialog_cpu = 0;
    form1.RunFileDialog = [&](QFileDialog& dialog) {
        if (dialog.objectName() == QStringLiteral("sd")) {
            save_dialog_wall = Clock::now();
            save_dialog_cpu = ThreadCpuMilliseconds();
        }
        if (answers.isEmpty()) return false;
        dialog.selectFile(answers.takeFirst());
        return true;
    };
    int boxes = 0;
    form1.RunMessageBox = [&](QMessageBox& box) {
        ++boxes;
        std::fprintf(stderr, "box: %s\n", box.text().toLocal8Bit().constData());
    };
    form1.show();
    application.processEvents();

    auto* listing = form1.findChild<QListView*>("ListBox2");
    auto trigger = [&](const char* item) { form1.findChild<QAction*>(item)->trigger(); };

    answers = {binary};
    const Timing open = Time([&] { trigger("ffnen1"); });
    // grab() paints the window for real, also where nothing is on a screen.
    const Timing paint = Time([&] { form1.grab(); });
    // As Ctrl+End scrolls: to the last row, once every row has its place.
    const Timing scroll = Time([&] {
        listing->scrollTo(listing->model()->index(listing->model()->rowCount() - 1, 0));
        form1.grab();
    });
    answers = {text};
    const Timing save = Time([&] { trigger("Speichern1"); });
    const Timing load = Time([&] { form2.LoadFile(text.toStdString()); });
    answers = {text, back};
    const Timing convert = Time([&] { trigger("KonverterIPLtoBnryIPL1"); });
    // Up to the save dialog only (cancelled there), against reading and
    // converting alone: what the Converter cannot do without. Taken in turns,
    // the best of three each, so that neither gains from running second.
    Timing to_dialog{1e30, 1e30};
    Timing alone{1e30, 1e30};
    std::size_t binary_size = 0;
    for (int round = 0; round < 3; ++round) {
        answers = {text};
        const auto start = Clock::now();
        const double cpu_start = ThreadCpuMilliseconds();
        trigger("KonverterIPLtoBnryIPL1");
        to_dialog.wall_ms =
            std::min(to_dialog.wall_ms, std::chrono::duration<double, std::milli>(save_dialog_wall - start).count());
        to_dialog.cpu_ms = std::min(to_dialog.cpu_ms, save_dialog_cpu - cpu_start);
        const Timing once = Time([&] {
            const velmora::Lines lines = velmora::SplitLinesInPlace(velmora::ReadWholeFile(text.toStdString()));
            binary_size = velmora::ListingToBinary(lines).size();
        });
        alone.wall_ms = std::min(alone.wall_ms, once.wall_ms);
        alone.cpu_ms = std::min(alone.cpu_ms, once.cpu_ms);
    }

    const bool equal = QFile(back).size() == QFile(binary).size() &&
                       static_cast<qint64>(binary_size) == QFile(binary).size();
    std::printf("\nDesktop round trip of the benchmark file (%d listing lines, %.1f MB binary, %.1f MB text):\n",
                listing->model()->rowCount(), QFile(binary).size() / 1e6, QFile(text).size() / 1e6);
    Report("open until shown", open, "read, convert, model reset");
    Report("first paint", paint, "");
    Report("scroll to end", scroll, "Ctrl+End: the rows not laid out yet, the paint");
    Report("save", save, "join, write beside, sync, rename");
    Report("converter", convert, "load into the box, convert, write");
    Report("  of it the box", load, "the text into Memo1 alone");
    Report("to save dialog", to_dialog, "chosen file to the converter's save dialog");
    Report("read and convert", alone, "ReadWholeFile, SplitLinesInPlace, ListingToBinary");
    std::printf("  %-20s %8.2f x  wall %7.2f x  cpu  target <= 1.5: %s\n", "to dialog / alone",
                to_dialog.wall_ms / alone.wall_ms, to_dialog.cpu_ms / alone.cpu_ms,
                to_dialog.wall_ms / alone.wall_ms <= 1.5 ? "met" : "NOT MET");
    std::printf("  %-20s %s\n", "round trip equal", equal ? "yes" : "NO");
    return boxes == 0 && equal;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const velmora::bench::BenchInput& input = velmora::bench::Input();

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.ipl");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(reinterpret_cast<const char*>(input.binary.data()), static_cast<qint64>(input.binary.size()));
    }

    const bool open_ok = OpenAgainstConversion(application, input, path);
    const bool round_trip_ok = RoundTripInOneWindow(application, dir, path);
    return open_ok && round_trip_ok ? 0 : 1;
}
