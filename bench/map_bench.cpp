// The map window on the benchmark file (a million instances, a hundred
// thousand cars), as a user meets it: the file opened with Open, then
// Extra › Map. Times the first full paint from the menu command, pan and
// zoom frames (each a full repaint of the view, the cached layer redrawn),
// the hit test of a click, and the map's memory a point. Runs on Qt's
// offscreen platform when there is no display (tools/bench.sh sets it).
//
// With --game-folder, a game-sized folder is chosen first (Extra › Model
// names from game folder, read whole in the background as a user waits for
// it) and its 150,000 instances in 600 files are drawn beneath: 100 text
// IPLs of 500 instances and models/gta3.img with 500 stream IPLs of 200,
// each file's points around a place of its own. The hit test is then the
// hover's: the file's own points, else the folder's.
//
// With --save (the folder too, its gta3.img grown to 1 GiB), one text IPL
// and one stream IPL are changed and saved while the view is asked for a
// frame every 10 ms: the longest time between two frames.
//
//   velmora_map_bench [--game-folder] [--save] [--german] [--picture FILE.png]
//
// --picture saves the map window, fitted, at the end: to look at; --german
// switches the menu to German first, so the picture shows the map's German.

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "MapEditGestures.h"
#include "MapForm.h"
#include "MapView.h"
#include "Unit1.h"
#include "Unit2.h"
#include "bench_input.h"
#include "support/game_folder.h"
#include "support/img_builder.h"
#include "support/ipl_file.h"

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

constexpr int kTextIpls = 100;
constexpr int kTextInstances = 500;
constexpr int kStreamIpls = 500;
constexpr int kStreamInstances = 200;

// The game-sized folder, written into `folder`; with `big_archive`, gta3.img
// grows to 1 GiB by entries of zeros after its stream IPLs (a sparse file).
void WriteGameFolder(const std::filesystem::path& folder, bool big_archive) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> place(-2700, 2700), near(-300, 300), height(0, 100);
    std::string gta = "IDE DATA\\MAPS\\WORLD.IDE\r\n";
    std::string ide = "objs\r\n";
    for (int id = 615; id < 18631; id += 7) ide += std::to_string(id) + ", model_" + std::to_string(id) + ", txd, 300, 0\r\n";
    ide += "end\r\n";
    velmora::testing::GameFolder game;
    game.Add("data/default.dat", "");
    game.Add("data/maps/world.ide", ide);
    for (int t = 0; t < kTextIpls; ++t) {
        const std::string name = "t" + std::to_string(t) + ".ipl";
        gta += "IPL DATA\\MAPS\\" + name + "\r\n";
        const float cx = place(random), cy = place(random);
        std::string text = "# instances around one place\r\ninst\r\n";
        char line[160];
        for (int i = 0; i < kTextInstances; ++i) {
            std::snprintf(line, sizeof line, "%d, model_%d, 0, %.3f, %.3f, %.3f, 0, 0, 0, 1, -1\r\n", 615 + 7 * i,
                          615 + 7 * i, static_cast<double>(cx + near(random)), static_cast<double>(cy + near(random)),
                          static_cast<double>(height(random)));
            text += line;
        }
        text += "end\r\n";
        game.Add("data/maps/" + name, text);
    }
    game.Add("data/gta.dat", gta);
    velmora::testing::ImgBuilder img;
    for (int k = 0; k < kStreamIpls; ++k) {
        const float cx = place(random), cy = place(random);
        std::vector<velmora::TInstRecord> records;
        for (int i = 0; i < kStreamInstances; ++i) {
            const auto bits = [](float value) { return velmora::testing::Bits(value); };
            records.push_back({bits(cx + near(random)), bits(cy + near(random)), bits(height(random)), 0, 0, 0,
                               bits(1.0f), static_cast<std::uint32_t>(615 + 7 * i), 0,
                               static_cast<std::uint32_t>(i % kTextInstances)});
        }
        img.Add("t" + std::to_string(k % kTextIpls) + "_stream" + std::to_string(k / kTextIpls) + ".ipl",
                [&] {
                    const std::vector<std::uint8_t> bytes = velmora::testing::WellFormed(records, {}).Bytes();
                    return std::string(bytes.begin(), bytes.end());
                }());
    }
    // Laid out as the game's archives are (no holes), so that a save
    // writes the changed entries in place.
    constexpr std::uint32_t kFillers = 8, kFillerSectors = 65535;
    std::uint32_t start = 0;
    if (big_archive) {
        // Where the first filler goes once the directory holds them all.
        velmora::testing::ImgBuilder probe = img;
        for (std::uint32_t i = 0; i < kFillers; ++i) probe.Add("filler.dff", "");
        start = probe.Offsets()[kStreamIpls];
        for (std::uint32_t i = 0; i < kFillers; ++i) {
            velmora::testing::ImgBuilder::Entry& filler = img.Add("filler" + std::to_string(i) + ".dff", "");
            filler.offset = start + i * kFillerSectors;
            filler.size = static_cast<std::uint16_t>(kFillerSectors);
        }
    }
    game.Add("models/gta3.img", img.Bytes());
    game.WriteTo(folder);
    if (big_archive)
        std::filesystem::resize_file(folder / "models/gta3.img",
                                     std::uint64_t{start + kFillers * kFillerSectors} * velmora::testing::ImgBuilder::kSector);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    bool with_folder = false;
    bool german = false;
    bool save = false;
    QString picture;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--game-folder") with_folder = true;
        if (std::string(argv[i]) == "--save") with_folder = save = true;
        if (std::string(argv[i]) == "--german") german = true;
        if (std::string(argv[i]) == "--picture" && i + 1 < argc) picture = QString::fromLocal8Bit(argv[++i]);
    }
    const velmora::bench::BenchInput& input = velmora::bench::Input();

    QTemporaryDir dir;
    const QString game_path = dir.filePath("game");
    if (with_folder) WriteGameFolder(game_path.toStdString(), save);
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
        dialog.selectFile(dialog.objectName() == QStringLiteral("odGameFolder") ? game_path : path);
        return true;
    };
    form1.RunMessageBox = [&](QMessageBox&) { ++boxes; };
    form1.show();
    application.processEvents();
    if (german) form1.findChild<QAction*>("Deutsch1")->trigger();
    form1.findChild<QAction*>("ffnen1")->trigger();
    application.processEvents();
    double folder_read = 0;
    if (with_folder) {
        // Read in the background; the listing is then listed again with names.
        const auto start = Clock::now();
        form1.findChild<QAction*>("ModellnamenausSpielordner1")->trigger();
        while (form1.ReadingGameFolder()) application.processEvents(QEventLoop::AllEvents, 5);
        folder_read = Milliseconds(start, Clock::now());
    }

    // From the menu command to the first full paint of the map.
    malloc_trim(0);
    const std::size_t heap_before = mallinfo2().uordblks;
    const auto asked = Clock::now();
    const double asked_cpu = CpuMilliseconds();
    form1.findChild<QAction*>("Karte1")->trigger();
    // The map window, found as a user's tools find it: by its object name.
    velmora::TMapForm* map = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == QLatin1String("MapForm"))
            map = qobject_cast<velmora::TMapForm*>(window);
    if (map == nullptr) return 1;
    velmora::MapView& view = *map->View();
    PaintWatch watch;
    view.installEventFilter(&watch);
    while (!watch.painted) application.processEvents(QEventLoop::AllEvents, 5);
    const double first_paint = Milliseconds(asked, Clock::now());
    const double first_paint_cpu = CpuMilliseconds() - asked_cpu;
    const std::size_t heap_after = mallinfo2().uordblks;

    const std::size_t own_points = view.Points().size();
    const std::size_t faint_points = view.Folder() ? view.Folder()->points.size() : 0;
    const std::size_t points = own_points + faint_points;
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
        found += view.PointAt(at).has_value() || (with_folder && view.FaintPointAt(at).has_value());
        hits.cpu.push_back(CpuMilliseconds() - cpu);
        hits.wall.push_back(Milliseconds(start, Clock::now()));
    }

    // Edits of 1,000 of the folder's instances beneath, each from the menu
    // command until the map has painted the folder as edited: those nearest
    // one spot, as a drawn rectangle selects them (a few files change), and
    // every 150th point (every file changes). Medians of 5 rounds.
    struct EditTime {
        std::string what;
        Times times;
    };
    std::vector<EditTime> edits;
    std::size_t files_of_area = 0;
    if (with_folder) {
        auto* gestures = map->findChild<velmora::MapEditGestures*>(QStringLiteral("KarteAuswahlOrdner1"));
        QAction* remove = map->findChild<QAction*>(QStringLiteral("KarteLoeschen1"));
        QAction* undo = map->findChild<QAction*>(QStringLiteral("KarteRueckgaengig1"));
        const auto timed = [&](Times& times, const std::vector<std::uint32_t>& selected, const std::function<void()>& act) {
            gestures->SetFolderSelection(selected);
            application.processEvents();
            watch.painted = false;
            const auto start = Clock::now();
            const double cpu = CpuMilliseconds();
            act();
            view.update();
            while (!watch.painted) application.processEvents(QEventLoop::AllEvents, 5);
            times.wall.push_back(Milliseconds(start, Clock::now()));
            times.cpu.push_back(CpuMilliseconds() - cpu);
        };
        std::vector<std::uint32_t> spread(1000);
        for (std::uint32_t i = 0; i < 1000; ++i) spread[i] = i * 150;
        const velmora::MapPoints& faint = view.Folder()->points;
        std::vector<std::uint32_t> area(faint.size());
        for (std::uint32_t i = 0; i < area.size(); ++i) area[i] = i;
        const auto distance = [&](std::uint32_t p) {
            const float dx = faint.x[p] - 500, dy = faint.y[p] - 500;
            return dx * dx + dy * dy;
        };
        std::partial_sort(area.begin(), area.begin() + 1000, area.end(),
                          [&](std::uint32_t a, std::uint32_t b) { return distance(a) < distance(b); });
        area.resize(1000);
        std::sort(area.begin(), area.end());
        std::set<std::uint16_t> area_files;
        for (const std::uint32_t p : area) area_files.insert(view.Folder()->file[p]);
        files_of_area = area_files.size();
        for (const auto& [where, selected] : {std::pair{"in one area", &area}, std::pair{"spread", &spread}}) {
            const std::size_t first = edits.size();
            for (const char* what : {"delete 1,000 instances", "undo the delete", "move 1,000 instances", "undo the move"})
                edits.push_back({std::string(what) + " " + where, {}});
            for (int round = 0; round < 5; ++round) {
                timed(edits[first].times, *selected, [&] { remove->trigger(); });
                timed(edits[first + 1].times, *selected, [&] { undo->trigger(); });
                timed(edits[first + 2].times, *selected, [&] { emit gestures->MoveBy(1, 0); });
                timed(edits[first + 3].times, *selected, [&] { undo->trigger(); });
            }
        }
        if (!undo->text().startsWith(QStringLiteral("Undo"))) ++boxes;
    }

    // Saving one changed text IPL and one stream IPL into the 1 GiB archive:
    // the longest time between two frames while the view is asked for one
    // every 10 ms, and the save's own time.
    double save_wall = 0, longest_frame = 0;
    std::size_t frames = 0;
    if (save) {
        auto* gestures = map->findChild<velmora::MapEditGestures*>(QStringLiteral("KarteAuswahlOrdner1"));
        const std::uint32_t first_stream_point = static_cast<std::uint32_t>(kTextIpls * kTextInstances);
        gestures->SetFolderSelection({0, first_stream_point});
        emit gestures->MoveBy(1, 0);
        application.processEvents();
        QTimer ticks;
        QObject::connect(&ticks, &QTimer::timeout, &view, [&] { view.update(); });
        ticks.start(10);
        watch.painted = false;
        const auto start = Clock::now();
        auto last = start;
        map->findChild<QAction*>(QStringLiteral("KarteAenderungenSpeichern1"))->trigger();
        while (map->Saving()) {
            application.processEvents(QEventLoop::AllEvents, 5);
            if (!watch.painted) continue;
            watch.painted = false;
            const auto now = Clock::now();
            longest_frame = std::max(longest_frame, Milliseconds(last, now));
            last = now;
            ++frames;
        }
        save_wall = Milliseconds(start, Clock::now());
        longest_frame = std::max(longest_frame, Milliseconds(last, Clock::now()));
        ticks.stop();
    }

    const double own = static_cast<double>(view.MemoryBytes()) / static_cast<double>(points);
    const double heap = (static_cast<double>(heap_after) - static_cast<double>(heap_before)) / static_cast<double>(points);

    std::printf("\nMap window on the benchmark file (%zu points, view %d x %d)", own_points, view.width(),
                view.height());
    if (with_folder)
        std::printf(", with a game folder of %zu instances in %zu files beneath (read in %.0f ms)", faint_points,
                    view.Folder()->files.size(), folder_read);
    std::printf(":\n");
    std::printf("  %-44s %9s %9s\n", "", "wall", "processor");
    Row("first full paint after Extra > Map", first_paint, first_paint_cpu, "ms", 250, "<= 250 ms");
    Row("pan frame, fitted (median of 50)", pans, 0.5, 33, "<= 33 ms");
    Row("pan frame, fitted (95th percentile)", pans, 0.95, 1e9, "");
    Row("zoom frame, fitted (median of 50)", zooms, 0.5, 33, "<= 33 ms");
    Row("zoom frame, fitted (95th percentile)", zooms, 0.95, 1e9, "");
    Row("pan frame, zoomed in 8 x (median of 50)", close_pans, 0.5, 33, "<= 33 ms");
    Row("pan frame, zoomed in 8 x (95th percentile)", close_pans, 0.95, 1e9, "");
    Row(with_folder ? "hit test of a hover (median of 2000)" : "hit test of a click (median of 2000)", hits, 0.5, 1,
        "<= 1 ms");
    Row(with_folder ? "hit test of a hover (slowest of 2000)" : "hit test of a click (slowest of 2000)", hits, 1.0, 1,
        "<= 1 ms");
    std::printf("  %-44s %9d of 2000\n", "clicks that found a point", found);
    if (with_folder)
        std::printf("  edits of 1,000 instances beneath: \"in one area\" the nearest to (500, 500), in %zu files;\n"
                    "  \"spread\" every 150th point, in every file (medians of 5)\n",
                    files_of_area);
    for (const EditTime& edit : edits) Row(edit.what.c_str(), edit.times, 0.5, 100, "<= 100 ms");
    if (save) {
        std::printf("  %-44s %9.2f ms (a text IPL and a stream IPL into a 1 GiB archive)\n", "save", save_wall);
        std::printf("  %-44s %9.2f ms     <= 100 ms    %s\n", "longest time between frames while saving", longest_frame,
                    longest_frame <= 100 ? "met" : "NOT MET");
        std::printf("  %-44s %9zu\n", "frames painted while saving", frames);
    }
    std::printf("  %-44s %9zu bytes\n", "map's own memory", view.MemoryBytes());
    Row("map's own memory a point", own, own, "bytes", 40, "<= 40 bytes");
    std::printf("  %-44s %9.2f bytes (the window's images and Qt's own included)\n", "heap growth a point", heap);
    if (!picture.isEmpty()) {
        view.Fit();
        map->grab().save(picture);
    }
    double load[1] = {0};
    if (getloadavg(load, 1) == 1) std::printf("  load average while measured: %.1f\n", load[0]);
    return boxes == 0 ? 0 : 1;
}
