// The map window on the benchmark file (a million instances, a hundred
// thousand cars), as a user meets it: the file opened with Open, then
// Extra › Map. Times the first full paint from the menu command, pan and
// zoom frames (each a full repaint of the view, the cached layer redrawn),
// the hit test of a click, and the map's memory a point. Runs on Qt's
// offscreen platform when there is no display (tools/bench.sh sets it).

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

std::vector<double> Frames(velmora::MapView& view, int count, const std::function<void(int)>& step) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const auto start = Clock::now();
        step(i);
        view.repaint();
        times.push_back(Milliseconds(start, Clock::now()));
    }
    return times;
}

void Row(const char* what, double value, const char* unit, double target, const char* target_text) {
    std::printf("  %-46s %9.2f %-6s target %s: %s\n", what, value, unit, target_text,
                value <= target ? "met" : "NOT MET");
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
    form1.findChild<QAction*>("Karte1")->trigger();
    velmora::TMapForm* map = form1.MapWindow();
    if (map == nullptr) return 1;
    velmora::MapView& view = *map->View();
    PaintWatch watch;
    view.installEventFilter(&watch);
    while (!watch.painted) application.processEvents(QEventLoop::AllEvents, 5);
    const double first_paint = Milliseconds(asked, Clock::now());
    const std::size_t heap_after = mallinfo2().uordblks;

    const std::size_t points = view.Points().size();
    const QPointF middle(view.width() / 2.0, view.height() / 2.0);
    const std::vector<double> pans = Frames(view, 50, [&](int i) { view.PanBy(QPointF(i % 2 ? -9 : 7, 5)); });
    const std::vector<double> zooms =
        Frames(view, 50, [&](int i) { view.ZoomBy(i % 2 ? 1 / 1.1 : 1.1, middle + QPointF(40, -30)); });
    view.Fit();
    view.ZoomBy(8.0, middle);
    const std::vector<double> close_pans = Frames(view, 50, [&](int i) { view.PanBy(QPointF(i % 2 ? -9 : 7, 5)); });
    view.Fit();
    view.repaint();

    // Clicks anywhere in the view, at the fitted scale where the most
    // points lie under each.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> across(0, view.width()), down(0, view.height());
    std::vector<double> hits;
    int found = 0;
    for (int i = 0; i < 2000; ++i) {
        const QPointF at(across(random), down(random));
        const auto start = Clock::now();
        found += view.PointAt(at).has_value();
        hits.push_back(Milliseconds(start, Clock::now()));
    }

    const double own = static_cast<double>(view.MemoryBytes()) / static_cast<double>(points);
    const double heap = (static_cast<double>(heap_after) - static_cast<double>(heap_before)) / static_cast<double>(points);

    std::printf("\nMap window on the benchmark file (%zu points, view %d x %d, offscreen):\n", points, view.width(),
                view.height());
    Row("first full paint after Extra > Map", first_paint, "ms", 250, "<= 250 ms");
    Row("pan frame, fitted (median of 50)", Quantile(pans, 0.5), "ms", 33, "<= 33 ms");
    std::printf("  %-46s %9.2f ms\n", "pan frame, fitted (95th percentile)", Quantile(pans, 0.95));
    Row("zoom frame, fitted (median of 50)", Quantile(zooms, 0.5), "ms", 33, "<= 33 ms");
    std::printf("  %-46s %9.2f ms\n", "zoom frame, fitted (95th percentile)", Quantile(zooms, 0.95));
    Row("pan frame, zoomed in 8 x (median of 50)", Quantile(close_pans, 0.5), "ms", 33, "<= 33 ms");
    std::printf("  %-46s %9.2f ms\n", "pan frame, zoomed in 8 x (95th percentile)", Quantile(close_pans, 0.95));
    Row("hit test of a click (median of 2000)", Quantile(hits, 0.5), "ms", 1, "<= 1 ms");
    Row("hit test of a click (slowest of 2000)", Quantile(hits, 1.0), "ms", 1, "<= 1 ms");
    std::printf("  %-46s %9d\n", "clicks that found a point", found);
    Row("map's own memory a point (arrays, grid, image)", own, "bytes", 40, "<= 40 bytes");
    std::printf("  %-46s %9.2f bytes\n", "heap growth a point, whole window", heap);
    return boxes == 0 ? 0 : 1;
}
