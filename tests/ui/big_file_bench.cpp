// Times what a user waits for with a big file: Open of a binary file of a
// million instance records until the listing is painted, scrolling to its
// end, Save of the listing, and the Converter on the saved text: from the
// chosen file to its save dialog, against reading the file and converting
// its lines alone (target: at most 1.5 times that).
//
//   QT_QPA_PLATFORM=offscreen build/ui/tests/ui/velmora_ui_bench [records]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QTemporaryDir>

#include "Unit1.h"
#include "Unit2.h"
#include "convert/listing_to_binary.h"
#include "io/file_io.h"
#include "ipl/binary_format.h"
#include "ipl/text_rules.h"

namespace {

using Clock = std::chrono::steady_clock;

// Wall time is what the user waits; CPU time of this thread says how much of
// it was ours on a machine that other work keeps busy.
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

void Report(const char* step, const Timing& timing, const char* what) {
    std::printf("%-18s %7.0f ms wall %7.0f ms cpu  %s\n", step, timing.wall_ms, timing.cpu_ms, what);
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

std::string BigFile(int records) {
    std::string bytes;
    velmora::AppendHeader(bytes, velmora::MakeHeader(records, 1));
    for (int i = 0; i < records; ++i) {
        const float f = static_cast<float>(i);
        velmora::AppendInstRecord(bytes, {Bits(f * 0.25f), Bits(-f), Bits(f / 3.0f), Bits(0.1f),
                                          Bits(0.2f), Bits(0.3f), Bits(0.9f),
                                          static_cast<std::uint32_t>(i % 20000), 0, 0xFFFFFFFF});
    }
    velmora::AppendCarRecord(bytes, {Bits(1.0f), Bits(2.0f), Bits(3.0f), Bits(0.5f), 400,
                                     0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF});
    return bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 1000000;

    QTemporaryDir dir;
    const QString binary = dir.filePath("big.ipl");
    const QString text = dir.filePath("big.txt.ipl");
    const QString back = dir.filePath("back.ipl");
    {
        const std::string bytes = BigFile(records);
        QFile file(binary);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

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
    const Timing scroll = Time([&] {
        listing->scrollToBottom();
        form1.grab();
    });
    answers = {text};
    const Timing save = Time([&] { trigger("Speichern1"); });
    const Timing load = Time([&] { form2.LoadFile(text.toStdString()); });
    answers = {text, back};
    const Timing convert = Time([&] { trigger("KonverterIPLtoBnryIPL1"); });
    // Up to the save dialog only (cancelled there), against the yardstick:
    // what the Converter cannot do without. Taken in turns, the best of
    // three each, so that neither gains from running second.
    Timing to_dialog{1e30, 1e30};
    Timing alone{1e30, 1e30};
    std::size_t binary_size = 0;
    for (int round = 0; round < 3; ++round) {
        answers = {text};
        const auto start = Clock::now();
        const double cpu_start = ThreadCpuMilliseconds();
        trigger("KonverterIPLtoBnryIPL1");
        to_dialog.wall_ms = std::min(
            to_dialog.wall_ms, std::chrono::duration<double, std::milli>(save_dialog_wall - start).count());
        to_dialog.cpu_ms = std::min(to_dialog.cpu_ms, save_dialog_cpu - cpu_start);
        const Timing once = Time([&] {
            const velmora::Lines lines =
                velmora::SplitLinesInPlace(velmora::ReadWholeFile(text.toStdString()));
            binary_size = velmora::ListingToBinary(lines).size();
        });
        alone.wall_ms = std::min(alone.wall_ms, once.wall_ms);
        alone.cpu_ms = std::min(alone.cpu_ms, once.cpu_ms);
    }

    std::printf("records            %d (%d listing lines, %.1f MB binary, %.1f MB text)\n", records,
                listing->model()->rowCount(), QFile(binary).size() / 1e6, QFile(text).size() / 1e6);
    Report("open until shown", open, "read, convert, model reset");
    Report("first paint", paint, "");
    Report("scroll to end", scroll, "and paint");
    Report("save", save, "join, write beside, sync, rename");
    Report("converter", convert, "load into the box, convert, write");
    Report("  of it the box", load, "the text into Memo1 alone");
    Report("to save dialog", to_dialog, "chosen file to the converter's save dialog");
    Report("read and convert", alone, "ReadWholeFile, SplitLinesInPlace, ListingToBinary");
    std::printf("ratio              %7.2f wall %7.2f cpu  (target at most 1.50)\n",
                to_dialog.wall_ms / alone.wall_ms, to_dialog.cpu_ms / alone.cpu_ms);
    std::printf("round trip equal   %s\n", QFile(back).size() == QFile(binary).size() &&
                                                static_cast<qint64>(binary_size) == QFile(binary).size()
                                            ? "yes"
                                            : "NO");
    return boxes == 0 ? 0 : 1;
}
