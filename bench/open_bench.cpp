// The desktop program's Open of the benchmark file against the core
// conversion alone: how much the window adds (reading the file, the model
// reset, painting the first rows of the listing) to BinaryToListing. Each is
// timed several times, each time into new lists (a fresh window), and the
// medians are compared. Runs on Qt's offscreen platform when there is no
// display (tools/bench.sh sets it).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>

#include "Unit1.h"
#include "Unit2.h"
#include "bench_input.h"
#include "convert/binary_to_listing.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 5;

double Milliseconds(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
        file.write(reinterpret_cast<const char*>(input.binary.data()),
                   static_cast<qint64>(input.binary.size()));
    }

    std::vector<double> core;
    std::vector<double> open;
    int boxes = 0;
    int rows = 0;
    for (int run = 0; run < kRuns; ++run) {
        core.push_back(Milliseconds([&] {
            velmora::Lines header_lines;
            velmora::Lines listing;
            velmora::BinaryToListing(std::span<const std::uint8_t>(input.binary), header_lines,
                                     listing);
        }));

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
        if (list == nullptr || item == nullptr) return 1;
        // From the menu command to the listing's first rows on the screen.
        open.push_back(Milliseconds([&] {
            item->trigger();
            list->viewport()->repaint();
        }));
        rows = list->model()->rowCount();
    }

    const double core_ms = Median(core);
    const double open_ms = Median(open);
    std::printf("\nDesktop Open of the benchmark file (%d listing lines; medians of %d runs):\n",
                rows, kRuns);
    std::printf("  %-44s %8.1f ms\n", "BinaryToListing alone", core_ms);
    std::printf("  %-44s %8.1f ms\n", "Open until the listing is shown", open_ms);
    std::printf("  %-44s %7.2f x   target <= 1.5: %s\n", "Open / conversion", open_ms / core_ms,
                open_ms / core_ms <= 1.5 ? "met" : "NOT MET");
    return boxes == 0 && rows > 0 ? 0 : 1;
}
