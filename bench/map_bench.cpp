// The map window on the benchmark file (a million instances, a hundred
// thousand cars), as a user meets it: the file opened with Open, then
// Extra › Map. Times the first full paint from the menu command, pan and
// zoom frames (each a full repaint of the view, the cached layer redrawn),
// the hit test of a click, and the map's memory a point. Runs on Qt's
// offscreen platform when there is no display (tools/bench.sh sets it).

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include "MapForm.h"
#include "MapView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "bench_input.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// This thread's processor time: what the map itself costs, apart from the
// waits of a machine shared with other work.
double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct Times {
    std::vector<double> wall, cpu;
};

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

// Notes when the view has had a paint event.
class PaintWatch : public QObject {
public:
    bool painted = false;
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted = true;
        return false;
    }
};

Times Frames(velmora::MapView& view, int count, const std::function<void(int)>& step) {
    Times times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        const double cpu = CpuMilliseconds();
        step(i);
        view.repaint();
        times.cpu.push_back(CpuMilliseconds() - cpu);
        times.wall.push_back(Milliseconds(start, Clock::now()));
    }
    return times;
}

void Row(const char* what, double value, double cpu, const char* unit, double target, const char* target_text) {
    std::printf("  %-44s %9.2f %9.2f %-6s %-12s %s\n", what, value, cpu, unit, target_text,
                *target_text == '\0' ? "" : value <= target ? "met" : "NOT MET");
}

void Row(const char* what, const Times& times, double q, double target, const char* target_text) {
    Row(what, Quantile(times.wall, q), Quantile(times.cpu, q), "ms", target, target_text);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const velmora::bench::BenchInput& input = velmora::bench::Input();

    QTemporaryDir dir;
    const QString path = dir.filePath("big.ipl");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(reinterpret_cast<const char*>(input.binary.data()), static_cast<qint64>(input.binary.size()));
    }

    velmora::TForm1 form1;
    velmora::TForm2 form2;
    form1.SetConvertingWindow(&form2);
    int boxes = 0;
    form1.RunFileDialog = [&](QFileDialog& dialog) {
        dialog.selectFile(path);
        return true;
    };
    form1.RunMessageBox = [&](QMessageBox&) { ++boxes; };
    form1.show();
    application.processEvents();
    form1.findChild<QAction*>("ffnen1")->trigger();
    application.processEvents();

    // From the menu command to the first full paint of the map.
    malloc_trim(0);
    const std::size_t heap_before = mallinfo2().uordblks;
    const auto asked = Clock::now();
    const double asked_cpu = CpuMilliseconds();
    form1.findChild<QAction*>("Karte1")->trigger();
    velmora::TMapForm* map = form1.MapWindow();
    if (map == nullptr) return 1;
    velmora::MapView& view = *map->View();
    PaintWatch watch;
    view.installEventFilter(&watch);
    while (!watch.painted) application.processEvents(QEventLoop::AllEvents, 5);
    const double first_paint = Milliseconds(asked, Clock::now());
    const double first_paint_cpu = CpuMilliseconds() - asked_cpu;
    const std::size_t heap_after = mallinfo2().uordblks;

    const std::size_t points = view.Points().size();
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    const Times pans = Frames(view, 50, [&](int i) { view.PanBy(QPointF(i % 2 ? -9 : 7, 5)); });
    const Times zooms = Frames(view, 50, [&](int i) { view.ZoomBy(i % 2 ? 1 / 1.1 : 1.1, middle + QPointF(40, -30)); });
    view.Fit();
    view.ZoomBy(8.0, middle);
    const Times close_pans = Frames(view, 50, [&](int i) { view.PanBy(QPointF(i % 2 ? -9 : 7, 5)); });
    view.Fit();
    view.repaint();

    // Clicks anywhere in the view, at the fitted scale where the most
    // points lie under each.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(0, view.width()), down(0, view.height());
    Times hits;
    int found = 0;
    for (int i = 0; i < 2000; ++i) {
        const QPointF at(across(random), down(random));
        const auto start = Clock::now();
        const double cpu = CpuMilliseconds();
        found += view.PointAt(at).has_value();
        hits.cpu.push_back(CpuMilliseconds() - cpu);
        hits.wall.push_back(Milliseconds(start, Clock::now()));
    }

    const double own = static_cast<double>(view.MemoryBytes()) / static_cast<double>(points);
    const double heap = (static_cast<double>(heap_after) - static_cast<double>(heap_before)) / static_cast<double>(points);

    std::printf("\nMap window on the benchmark file (%zu points, view %d x %d):\n", points, view.width(),
                view.height());
    std::printf("  %-44s %9s %9s\n", "", "wall", "processor");
    Row("first full paint after Extra > Map", first_paint, first_paint_cpu, "ms", 250, "<= 250 ms");
    Row("pan frame, fitted (median of 50)", pans, 0.5, 33, "<= 33 ms");
    Row("pan frame, fitted (95th percentile)", pans, 0.95, 1e9, "");
    Row("zoom frame, fitted (median of 50)", zooms, 0.5, 33, "<= 33 ms");
    Row("zoom frame, fitted (95th percentile)", zooms, 0.95, 1e9, "");
    Row("pan frame, zoomed in 8 x (median of 50)", close_pans, 0.5, 33, "<= 33 ms");
    Row("pan frame, zoomed in 8 x (95th percentile)", close_pans, 0.95, 1e9, "");
    Row("hit test of a click (median of 2000)", hits, 0.5, 1, "<= 1 ms");
    Row("hit test of a click (slowest of 2000)", hits, 1.0, 1, "<= 1 ms");
    std::printf("  %-44s %9d of 2000\n", "clicks that found a point", found);
    Row("map's own memory a point", own, own, "bytes", 40, "<= 40 bytes");
    std::printf("  %-44s %9.2f bytes (the window's images and Qt's own included)\n", "heap growth a point", heap);
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("  load average while measured: %.1f\n", load[0]);
    return boxes == 0 ? 0 : 1;
}
