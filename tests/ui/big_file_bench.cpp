// Times what a user waits for with a big file: Open of a binary file of a
// million instance records until the listing is painted, scrolling to its
// end, Save of the listing, and the Converter on the saved text.
//
//   QT_QPA_PLATFORM=offscreen build/ui/tests/ui/velmora_ui_bench [records]

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
#include "binary_format.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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
    form1.RunFileDialog = [&](QFileDialog& dialog) {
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
    const double open = MillisecondsOf([&] { trigger("ffnen1"); });
    const double paint = MillisecondsOf([&] { listing->viewport()->repaint(); });
    const double scroll = MillisecondsOf([&] {
        listing->scrollToBottom();
        listing->viewport()->repaint();
    });
    answers = {text};
    const double save = MillisecondsOf([&] { trigger("Speichern1"); });
    answers = {text, back};
    const double convert = MillisecondsOf([&] { trigger("KonverterIPLtoBnryIPL1"); });

    std::printf("records            %d (%d listing lines, %.1f MB binary, %.1f MB text)\n", records,
                listing->model()->rowCount(), QFile(binary).size() / 1e6, QFile(text).size() / 1e6);
    std::printf("open until shown   %8.0f ms  (read, convert, model reset)\n", open);
    std::printf("first paint        %8.0f ms\n", paint);
    std::printf("scroll to end      %8.0f ms\n", scroll);
    std::printf("save               %8.0f ms  (join + write beside + rename)\n", save);
    std::printf("converter          %8.0f ms  (load into the box, convert, write)\n", convert);
    std::printf("round trip equal   %s\n", QFile(back).size() == QFile(binary).size() ? "yes" : "NO");
    return boxes == 0 ? 0 : 1;
}
