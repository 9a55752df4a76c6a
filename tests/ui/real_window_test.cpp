// The real program on a real X server with a window manager, driven with
// the keyboard as a user drives it: where the windows stand, the access
// keys, a bare file name typed in the open dialog, Save, Show Converting, the
// map picked with the mouse, and windows closed with Alt+F4, also while a
// game folder is read. The test starts its own Xvfb and openbox on a free
// display and skips only where no X server can start.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ipl/binary_format.h"
#include "support/game_folder.h"
#include "support/game_folder_files.h"
#include "support/img_builder.h"
#include "support/temp_folder.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process this test started; ended (and waited for) when it goes.
class Child {
public:
    // `overrides` are NAME=VALUE pairs put over this process's environment.
    Child(const std::vector<std::string>& command, const std::vector<std::string>& overrides = {},
          const std::string& log = "/dev/null") {
        std::vector<std::string> environment = overrides;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const std::string name = text.substr(0, text.find('=') + 1);
            bool overridden = false;
            for (const std::string& o : overrides) overridden |= o.rfind(name, 0) == 0;
            if (!overridden) environment.push_back(text);
        }
        std::vector<char*> argv;
        for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !exit_status_) {
            kill(pid_, SIGTERM);
            Wait(3s);
            if (!exit_status_) {
                kill(pid_, SIGKILL);
                Wait(3s);
            }
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    bool Running() { return pid_ > 0 && !Wait(0s); }

    // The wait status once the process has ended within `timeout`.
    std::optional<int> Wait(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!exit_status_ && pid_ > 0) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exit_status_ = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= end) break;
            std::this_thread::sleep_for(20ms);
        }
        return exit_status_;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> exit_status_;
};

// What a shell command prints on its standard output.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char block[4096];
        while (const std::size_t n = fread(block, 1, sizeof block, pipe)) text.append(block, n);
        pclose(pipe);
    }
    return text;
}

bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

bool OnPath(const std::string& program) { return !Output("command -v " + program).empty(); }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A visible window of the process with exactly this title.
std::string WindowOf(const Child& program, const std::string& title) {
    std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(program.pid()) +
                                  " --name '^" + title + "$'"));
    std::string id;
    ids >> id;
    return id;
}

std::string AwaitWindow(const Child& program, const std::string& title) {
    std::string id;
    Until([&] { return !(id = WindowOf(program, title)).empty(); }, 10s);
    return id;
}

struct Frame {
    int left = 0, top = 0;    // outer corner
    int width = 0, height = 0;  // client area
    bool framed = false;        // the window manager has said how wide its frame is
    friend bool operator==(const Frame&, const Frame&) = default;
};

Frame FrameOf(const std::string& window) {
    Frame frame;
    int x = 0, y = 0;
    std::istringstream info(Output("xwininfo -id " + window));
    for (std::string line; std::getline(info, line);) {
        std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &x);
        std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &y);
        std::sscanf(line.c_str(), "  Width: %d", &frame.width);
        std::sscanf(line.c_str(), "  Height: %d", &frame.height);
    }
    int left = 0, right = 0, top = 0, bottom = 0;
    const std::string extents = Output("xprop -id " + window + " _NET_FRAME_EXTENTS");
    frame.framed = std::sscanf(extents.c_str(), "_NET_FRAME_EXTENTS(CARDINAL) = %d, %d, %d, %d", &left,
                               &right, &top, &bottom) == 4;
    frame.left = x - left;
    frame.top = y - top;
    return frame;
}

// Waits until the window's outer corner is at `left`, `top`; the frame as
// last seen.
Frame AwaitCorner(const std::string& window, int left, int top) {
    Frame frame;
    Until([&] {
        frame = FrameOf(window);
        return frame.framed && frame.left == left && frame.top == top;
    }, 10s);
    return frame;
}

void Keys(const std::string& keys) {
    std::system(("xdotool key --clearmodifiers --delay 80 " + keys).c_str());
    std::this_thread::sleep_for(150ms);
}

// Alt and the menu's key, then, once the menu is up, the item's key.
void ChooseFromMenu(const Child& program, const std::string& menu_key, const std::string& item_key) {
    Keys("alt+" + menu_key);
    // The open menu is a window of the program's own, titled as the program.
    Until([&] { return !WindowOf(program, "velmora").empty(); }, 2s);
    Keys(item_key);
}

void Type(const std::string& text) {
    std::system(("xdotool type --clearmodifiers --delay 20 '" + text + "'").c_str());
}

void Activate(const std::string& window) {
    std::system(("xdotool windowactivate --sync " + window).c_str());
    std::this_thread::sleep_for(100ms);
}

// The window a menu item opens, chosen from `from`. On a busy machine the
// keys can reach the window before it has the focus and be lost, so the
// choice is made again (Escape first, closing a half-open menu) until the
// window shows or three tries are spent.
std::string OpenFromMenu(const Child& program, const std::string& from, const std::string& menu_key,
                         const std::string& item_key, const std::string& title) {
    for (int tries = 0; tries < 3; ++tries) {
        Activate(from);
        ChooseFromMenu(program, menu_key, item_key);
        std::string id;
        if (Until([&] { return !(id = WindowOf(program, title)).empty(); }, 6s)) return id;
        Keys("Escape");
    }
    return {};
}

// Return in a file dialog, once more if the first only took the name box's
// completion, until the dialog is gone.
void Accept(const Child& program, const std::string& dialog) {
    for (int tries = 0; tries < 3 && !WindowOf(program, dialog).empty(); ++tries) {
        Keys("Return");
        Until([&] { return WindowOf(program, dialog).empty(); }, 1s);

    }
    EXPECT_TRUE(WindowOf(program, dialog).empty()) << dialog << " stayed open";
}

// What a window shows, read from the X server: 0xRRGGBB a pixel.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned long> pixels;
    unsigned long At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

Picture Capture(const std::string& window) {
    Picture picture;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return picture;
    const Window id = std::stoul(window);
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, id, &attributes)) {
        if (XImage* image = XGetImage(display, id, 0, 0, static_cast<unsigned>(attributes.width),
                                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap)) {
            picture.width = attributes.width;
            picture.height = attributes.height;
            for (int y = 0; y < picture.height; ++y)
                for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
            XDestroyImage(image);
        }
    }
    XCloseDisplay(display);
    return picture;
}

// The first row where two pictures of one window differ; -1 when none does.
int FirstChangedRow(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return y;
    return -1;
}

// The middle of the leftmost and of the rightmost pixels of this colour.
std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> Extremes(const Picture& picture,
                                                                             unsigned long colour) {
    int min_x = picture.width, max_x = -1;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.At(x, y) == colour) min_x = std::min(min_x, x), max_x = std::max(max_x, x);
    if (max_x < 0) return std::nullopt;
    long left_x = 0, left_y = 0, left_n = 0, right_x = 0, right_y = 0, right_n = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (picture.At(x, y) != colour) continue;
            if (x <= min_x + 4) left_x += x, left_y += y, ++left_n;
            if (x >= max_x - 4) right_x += x, right_y += y, ++right_n;
        }
    return std::make_pair(std::make_pair(static_cast<int>(left_x / left_n), static_cast<int>(left_y / left_n)),
                          std::make_pair(static_cast<int>(right_x / right_n), static_cast<int>(right_y / right_n)));
}

void ClickIn(const std::string& window, int x, int y) {
    std::system(("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
                 " click 1")
                    .c_str());
    std::this_thread::sleep_for(300ms);
}

// A small binary IPL file: two instances and a parked car.
std::string GoodFile() {
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    std::string bytes;
    AppendHeader(bytes, MakeHeader(2, 1));
    AppendInstRecord(bytes, {bits(1.5f), bits(2.25f), bits(-3.0f), 0, 0, 0, bits(1.0f), 3000, 0,
                             0xFFFFFFFF});
    AppendInstRecord(bytes, {bits(100.0f), bits(-0.5f), bits(0.125f), bits(0.5f), bits(0.5f),
                             bits(0.5f), bits(0.5f), 1, 13, 7});
    AppendCarRecord(bytes, {bits(100.0f), bits(-200.5f), bits(10.0f), bits(0.5f), 400, 0xFFFFFFFF,
                            0xFFFFFFFF, 0, 0, 0, 0xFFFFFFFF, 0xFFFFFFFF});
    return bytes;
}

class RealWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "No X server can start here: Xvfb is not installed";
        // A display number nobody uses; another process may take it first.
        for (int number = 77; number < 177 && !server_; ++number) {
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            if (fs::exists(socket) || fs::exists("/tmp/.X" + std::to_string(number) + "-lock")) continue;
            const std::string display = ":" + std::to_string(number);
            auto server = std::make_unique<Child>(std::vector<std::string>{
                "Xvfb", display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"});
            // Ours once its lock names it: a server started at the same
            // moment on the same number has the socket too, and ours ends.
            const auto ours = [&] {
                std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
                pid_t owner = 0;
                return lock >> owner && owner == server->pid() && fs::exists(socket);
            };
            if (server->Started() && Until([&] { return ours() || !server->Running(); }) && server->Running() &&
                ours()) {
                server_ = std::move(server);
                display_ = display;
            }
        }
        if (!server_) GTEST_SKIP() << "No X server can start here: Xvfb failed on every free display";
        setenv("DISPLAY", display_.c_str(), 1);

        ASSERT_TRUE(OnPath("openbox") && OnPath("xdotool") && OnPath("xwininfo") && OnPath("xprop"))
            << "the real-window test needs openbox, xdotool and x11-utils (tools/install-deps.sh --test)";
        manager_ = std::make_unique<Child>(std::vector<std::string>{"openbox"});
        // Ready once it says which hints it keeps: xdotool activates windows
        // only through _NET_ACTIVE_WINDOW, and refuses before it is listed.
        ASSERT_TRUE(Until([] {
            return Output("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos &&
                   Output("xprop -root _NET_SUPPORTED").find("_NET_ACTIVE_WINDOW") != std::string::npos;
        }, 20s)) << "openbox did not start";

        // The program in a folder of its own, beside the files it opens;
        // names are typed in full, whichever folder a dialog starts in.
        folder_ = std::make_unique<testing::TempFolder>("real-window");
        dir_ = folder_->path();
        fs::copy_file(VELMORA_PROGRAM, dir_ / "velmora");
        std::ofstream(dir_ / "good.ipl", std::ios::binary) << GoodFile();
    }

    void TearDown() override {
        program_.reset();
        manager_.reset();
        server_.reset();
        folder_.reset();
    }

    void StartProgram() {
        program_ = std::make_unique<Child>(
            std::vector<std::string>{(dir_ / "velmora").string()},
            std::vector<std::string>{"QT_QPA_PLATFORM=xcb", "DISPLAY=" + display_},
            (dir_ / "velmora.log").string());
        ASSERT_TRUE(program_->Started());
    }

    // Closes the main window through the window manager, as its close
    // button does: the program ends, and ends well.
    void CloseProgram(const std::string& main) {
        Activate(main);
        Keys("alt+F4");
        const std::optional<int> status = program_->Wait(10s);
        ASSERT_TRUE(status.has_value()) << "the program did not end when its main window closed";
        EXPECT_TRUE(WIFEXITED(*status));
        EXPECT_EQ(WEXITSTATUS(*status), 0);
    }

    std::unique_ptr<Child> server_;
    std::unique_ptr<Child> manager_;
    std::unique_ptr<Child> program_;
    std::string display_;
    std::unique_ptr<testing::TempFolder> folder_;
    fs::path dir_;
};

TEST_F(RealWindowTest, AUserOpensSavesShowsConvertingAndCloses) {
    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");

    // The outer corner where it was designed, the client area 529 wide and
    // 284 high below the menu bar.
    const Frame frame = AwaitCorner(main, 271, 236);
    EXPECT_TRUE(frame.framed);
    EXPECT_EQ(frame.left, 271);
    EXPECT_EQ(frame.top, 236);
    EXPECT_EQ(frame.width, 529);
    EXPECT_GT(frame.height, 284 + 10);
    EXPECT_LT(frame.height, 284 + 60);

    // Alt+F, O, and a bare name in the folder the dialog shows.
    const std::string open = OpenFromMenu(*program_, main, "f", "o", "Open");
    ASSERT_FALSE(open.empty()) << "Alt+F, O showed no open dialog";
    Type((dir_ / "good.ipl").string());
    Accept(*program_, "Open");

    // Alt+F, S: the listing as the companion writes it.
    ASSERT_FALSE(OpenFromMenu(*program_, main, "f", "s", "Save As").empty()) << "Alt+F, S showed no save dialog";
    Type((dir_ / "saved").string());
    Accept(*program_, "Save As");
    ASSERT_TRUE(Until([&] { return fs::exists(dir_ / "saved.ipl"); })) << "Save wrote nothing";
    Child companion({VELMORA_CLI_PATH, "to-text", (dir_ / "good.ipl").string(), "-o",
                     (dir_ / "companion.ipl").string()});
    ASSERT_EQ(companion.Wait(10s), std::optional<int>(0));
    const std::string saved = ReadFile(dir_ / "saved.ipl");
    EXPECT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadFile(dir_ / "companion.ipl"));

    // Show Converting: 22 pixels right of and below the main window's corner.
    const std::string converting = OpenFromMenu(*program_, main, "e", "s", "Converting ...");
    ASSERT_FALSE(converting.empty()) << "Alt+E, S showed no converting window";
    const Frame beside = AwaitCorner(converting, 271 + 22, 236 + 22);
    EXPECT_EQ(beside.left, 271 + 22);
    EXPECT_EQ(beside.top, 236 + 22);

    CloseProgram(main);
}

// The map: opened with its access key after Open, a point clicked selects
// its line in the listing, then closed through the window manager while
// the program goes on.
TEST_F(RealWindowTest, AUserOpensTheMapAndPicksAPoint) {
    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");
    AwaitCorner(main, 271, 236);
    ASSERT_FALSE(OpenFromMenu(*program_, main, "f", "o", "Open").empty()) << "Alt+F, O showed no open dialog";
    Type((dir_ / "good.ipl").string());
    Accept(*program_, "Open");

    const std::string map = OpenFromMenu(*program_, main, "e", "m", "Map - good.ipl");
    ASSERT_FALSE(map.empty()) << "Alt+E, M showed no map";

    // The first instance at (1.5, 2.25) in the instances' colour and the car
    // at (100, -200.5) in the cars' (the second instance, in area 13, is
    // hidden); fitted, they stand at opposite corners.
    std::optional<std::pair<std::pair<int, int>, std::pair<int, int>>> instance, car;
    ASSERT_TRUE(Until([&] {
        const Picture shown = Capture(map);
        instance = Extremes(shown, 0x1f5fbf);
        car = Extremes(shown, 0xe07000);
        return instance && car;
    }, 5s)) << "the map shows no instance or no car";
    ASSERT_GT(car->first.first - instance->first.first, 100) << "the two stand apart";

    // Each click selects its line: the car's line (row 5, after "inst", two
    // instances, "end" and "cars") four rows below the instance's (row 1).
    const Picture before = Capture(main);
    ClickIn(map, car->first.first, car->first.second);
    Picture after_car;
    ASSERT_TRUE(Until([&] { return FirstChangedRow(before, after_car = Capture(main)) >= 0; }, 3s))
        << "a click on the map selected nothing in the listing";
    const int car_row = FirstChangedRow(before, after_car);
    ClickIn(map, instance->first.first, instance->first.second);
    Picture after_instance;
    ASSERT_TRUE(Until([&] { return FirstChangedRow(after_car, after_instance = Capture(main)) >= 0; }, 3s));
    const int instance_row = FirstChangedRow(after_car, after_instance);
    EXPECT_NEAR(car_row - instance_row, 4 * 13, 1) << "rows at " << instance_row << " and " << car_row;

    // Closed through the window manager: the map goes, the program stays.
    Activate(map);
    Keys("alt+F4");
    EXPECT_TRUE(Until([&] { return WindowOf(*program_, "Map - good.ipl").empty(); }, 5s)) << "the map stayed open";
    EXPECT_TRUE(program_->Running());
    CloseProgram(main);
}

// The round trip without a terminal: a text file converted into a small
// archive through the keyboard (Alt+E, O; the text; the archive; Return on
// the offered entry name), then the entry read back with the companion.
TEST_F(RealWindowTest, AUserConvertsATextFileIntoAnArchive) {
    Child to_text({VELMORA_CLI_PATH, "to-text", (dir_ / "good.ipl").string(), "-o",
                   (dir_ / "lae2_stream0.txt").string()});
    ASSERT_EQ(to_text.Wait(10s), std::optional<int>(0));
    // An archive of one entry, "a.dff" of one sector.
    std::string img = std::string("VER2") + std::string("\x01\x00\x00\x00", 4);
    img += std::string("\x01\x00\x00\x00\x01\x00\x00\x00", 8) + "a.dff" + std::string(24 - 5, '\0');
    img.resize(2048, '\0');
    img += std::string(2048, 'a');
    std::ofstream(dir_ / "gta3.img", std::ios::binary) << img;

    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");
    ASSERT_FALSE(OpenFromMenu(*program_, main, "e", "o", "Open").empty()) << "Alt+E, O showed no open dialog";
    Type((dir_ / "lae2_stream0.txt").string());
    // The archive's dialog has the same title: the converting window coming
    // up says the text's dialog is done (a second Return if the first only
    // took the name box's completion).
    for (int tries = 0; tries < 3 && WindowOf(*program_, "Converting ...").empty(); ++tries) {
        Keys("Return");
        Until([&] { return !WindowOf(*program_, "Converting ...").empty(); }, 2s);
    }
    ASSERT_FALSE(WindowOf(*program_, "Converting ...").empty()) << "the text was not converted";
    ASSERT_FALSE(AwaitWindow(*program_, "Open").empty()) << "no archive dialog";
    Type((dir_ / "gta3.img").string());
    Accept(*program_, "Open");
    ASSERT_FALSE(AwaitWindow(*program_, "Entry name").empty()) << "no entry name window";
    Keys("Return");

    const std::string list = VELMORA_CLI_PATH + std::string(" img list ") + (dir_ / "gta3.img").string();
    ASSERT_TRUE(Until([&] { return Output(list).find("lae2_stream0.ipl") != std::string::npos; }, 10s))
        << Output(list);
    const std::string listed = Output(list);
    EXPECT_NE(listed.find("a.dff"), std::string::npos) << listed;
    // The entry is the binary IPL the text came from.
    fs::create_directory(dir_ / "out");
    Child extract({VELMORA_CLI_PATH, "img", "extract", (dir_ / "gta3.img").string(), "lae2_stream0.ipl", "-d",
                   (dir_ / "out").string()});
    ASSERT_EQ(extract.Wait(10s), std::optional<int>(0));
    // An entry holds whole sectors: the file, then zeros.
    const std::string entry = ReadFile(dir_ / "out" / "lae2_stream0.ipl");
    const std::string good = GoodFile();
    ASSERT_EQ(entry.size(), 2048u);
    EXPECT_EQ(entry.substr(0, good.size()), good);
    EXPECT_EQ(entry.substr(good.size()), std::string(2048 - good.size(), '\0'));
}

// A game folder whose reading takes seconds whatever the disk: reading it
// is counting and linking, not copying (6,000,000 stream instances in 120
// IPLs of a 240 MiB archive, each linked to the text IPL's one LOD). Under
// a few seconds, the keys of a loaded machine's xdotool come after the end.
void WriteBigGameFolder(const fs::path& where) {
    testing::GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", testing::Text({"inst", "4900, lodlan_a, 0, 10, 20, 0, 0, 0, 0, 1, -1", "end"}));
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    std::string stream;
    AppendHeader(stream, MakeHeader(50000, 0));
    for (int i = 0; i < 50000; ++i)
        AppendInstRecord(stream, {bits(static_cast<float>(i % 3000)), bits(2.0f), 0, 0, 0, 0, bits(1.0f), 4000, 0, 0});
    testing::ImgBuilder img;
    for (int i = 0; i < 120; ++i) img.Add("lan_stream" + std::to_string(i) + ".ipl", stream);
    game.Add("models/gta3.img", img.Bytes());
    game.Add("models/gta_int.img", testing::ImgBuilder().Bytes());
    game.WriteTo(where);
}

// Every file under `folder` by its path there, with its bytes.
std::vector<std::pair<std::string, std::string>> FilesUnder(const fs::path& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& item : fs::recursive_directory_iterator(folder))
        files.emplace_back(fs::relative(item.path(), folder).string(),
                           item.is_regular_file() ? ReadFile(item.path()) : std::string());
    std::sort(files.begin(), files.end());
    return files;
}

// The processor time the process has spent, user and system.
std::chrono::milliseconds ProcessorTime(const Child& program) {
    std::ifstream stat("/proc/" + std::to_string(program.pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's name (which may hold spaces): state is
    // the first of them, utime and stime the 12th and 13th.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 1; i <= 13 && rest >> field; ++i)
        if (i >= 12) ticks += std::stol(field);
    return std::chrono::milliseconds(ticks * 1000 / sysconf(_SC_CLK_TCK));
}

// The program's visible windows, "id: title" a line, for a failure's message.
std::string WindowsOf(const Child& program) {
    std::istringstream ids(Output("xdotool search --all --onlyvisible --pid " + std::to_string(program.pid()) +
                                  " --name '.*'"));
    std::string list;
    for (std::string id; ids >> id;) list += id + ": " + Output("xdotool getwindowname " + id);
    return list;
}

// The window that has the keyboard now.
std::string ActiveWindow() {
    std::istringstream id(Output("xdotool getactivewindow"));
    std::string window;
    id >> window;
    return window;
}

// Closing by keyboard while a game folder is read: Alt+F4 on the main
// window ends the program, and on the progress box is its Cancel. Either
// way the work stops, and the folder keeps every byte with no file beside
// them.
class CloseDuringFolderReadTest : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        WriteBigGameFolder(dir_ / "game");
        before_ = FilesUnder(dir_ / "game");
        StartProgram();
        main_ = AwaitWindow(*program_, "Velmora by Tarrick");
        ASSERT_FALSE(main_.empty()) << ReadFile(dir_ / "velmora.log");
        AwaitCorner(main_, 271, 236);
    }

    // Alt+E, D and the folder typed: the read starts as the dialog goes.
    void ChooseTheFolder() {
        const std::string chooser = "Find Directory|Open";
        ASSERT_FALSE(OpenFromMenu(*program_, main_, "e", "d", chooser).empty()) << "Alt+E, D showed no folder dialog";
        Type((dir_ / "game").string());
        Accept(*program_, chooser);
    }

    // The progress box, captioned as the program: it shows once the read has
    // run half a second.
    std::string AwaitProgressBox() {
        std::string box;
        Until([&] { return !(box = WindowOf(*program_, "Velmora")).empty(); }, 30s);
        return box;
    }

    void ExpectTheFolderAsBefore() {
        const auto after = FilesUnder(dir_ / "game");
        std::vector<std::string> names_before, names_after;
        for (const auto& [name, bytes] : before_) names_before.push_back(name);
        for (const auto& [name, bytes] : after) names_after.push_back(name);
        EXPECT_EQ(names_after, names_before) << "a file came or went in the game folder";
        EXPECT_TRUE(after == before_) << "the game folder changed";
    }

    std::string main_;
    std::vector<std::pair<std::string, std::string>> before_;
};

TEST_F(CloseDuringFolderReadTest, AltF4OnTheMainWindowEndsTheProgram) {
    ChooseTheFolder();
    // The box says the read is under way; the main window takes the keyboard
    // beside it (the box keeps nothing from the windows beneath).
    ASSERT_FALSE(AwaitProgressBox().empty()) << "no progress box while the folder was read:\n" << WindowsOf(*program_);
    Activate(main_);
    ASSERT_EQ(ActiveWindow(), main_) << "the main window did not take the keyboard:\n" << WindowsOf(*program_);
    Keys("alt+F4");
    const std::optional<int> status = program_->Wait(20s);
    ASSERT_TRUE(status.has_value()) << "Alt+F4 on the main window during the read did not end the program";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
    ExpectTheFolderAsBefore();
}

TEST_F(CloseDuringFolderReadTest, AltF4OnTheProgressBoxIsCancel) {
    ChooseTheFolder();
    const std::string box = AwaitProgressBox();
    ASSERT_FALSE(box.empty()) << "no progress box while the folder was read:\n" << WindowsOf(*program_);
    Activate(box);
    Keys("alt+F4");
    EXPECT_TRUE(Until([&] { return WindowOf(*program_, "Velmora").empty(); }, 5s)) << "Alt+F4 left the box up";
    // The work stopped: the program computes nothing more.
    EXPECT_TRUE(Until([&] {
        const auto spent = ProcessorTime(*program_);
        std::this_thread::sleep_for(500ms);
        return ProcessorTime(*program_) - spent < 100ms;
    }, 10s)) << "the read went on after Alt+F4 on its box";
    // Nor does the box come back.
    EXPECT_TRUE(WindowOf(*program_, "Velmora").empty()) << "the box came back";
    ASSERT_TRUE(program_->Running()) << "Alt+F4 on the box ended the program";
    ExpectTheFolderAsBefore();
    CloseProgram(main_);
}

// Check LOD links by keyboard: Alt+E, H; the findings window titled with
// its count; Return on the finding selects its record's line in the
// listing; Escape closes the window.
TEST_F(RealWindowTest, AUserChecksLodLinksAndJumpsToAFinding) {
    std::ofstream(dir_ / "LAE2.IPL", std::ios::binary) << "inst\r\n4012, lod_pier, 0, 2000, 1000, 7, 0, 0, 0, 1, -1\r\nend\r\n";
    const auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    std::string stream;
    AppendHeader(stream, MakeHeader(3, 0));
    for (const std::uint32_t lod : {0xFFFFFFFFu, 0u, 7u})
        AppendInstRecord(stream, {bits(1.0f), bits(2.0f), bits(3.0f), 0, 0, 0, bits(1.0f), 100, 0, lod});
    std::ofstream(dir_ / "lae2_stream0.ipl", std::ios::binary) << stream;

    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");
    AwaitCorner(main, 271, 236);
    ASSERT_FALSE(OpenFromMenu(*program_, main, "f", "o", "Open").empty()) << "Alt+F, O showed no open dialog";
    Type((dir_ / "lae2_stream0.ipl").string());
    Accept(*program_, "Open");

    const std::string findings = OpenFromMenu(*program_, main, "e", "h", "Check LOD links - 1 finding");
    ASSERT_FALSE(findings.empty()) << "Alt+E, H showed no findings window";
    const Picture before = Capture(main);
    Activate(findings);
    Keys("Return");
    Picture after;
    ASSERT_TRUE(Until([&] { return FirstChangedRow(before, after = Capture(main)) >= 0; }, 3s))
        << "Return on the finding selected nothing in the listing";
    Activate(findings);
    Keys("Escape");
    EXPECT_TRUE(Until([&] { return WindowOf(*program_, "Check LOD links - 1 finding").empty(); }, 5s))
        << "Escape left the findings open";
    CloseProgram(main);
}

// A map's own text IPL by keyboard: the designed notice, then the question,
// Return for Yes, and the binary file the companion's --as-game writes.
TEST_F(RealWindowTest, AUserConvertsAMapsTextIplAsTheGameReadsIt) {
    std::ofstream(dir_ / "map.txt", std::ios::binary)
        << "# a map's own\r\ninst\r\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, -1\r\nend\r\n"
           "cull\r\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14\r\nend\r\nenex\r\nend\r\n";
    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");
    AwaitCorner(main, 271, 236);
    ASSERT_FALSE(OpenFromMenu(*program_, main, "e", "c", "Open").empty()) << "Alt+E, C showed no open dialog";
    Type((dir_ / "map.txt").string());
    Accept(*program_, "Open");
    // "Error on compiling", then the question: both captioned as the program.
    for (int box = 0; box < 2; ++box) {
        ASSERT_FALSE(AwaitWindow(*program_, "Velmora").empty()) << "box " << box << " did not show";
        Keys("Return");
        std::this_thread::sleep_for(300ms);
    }
    ASSERT_FALSE(AwaitWindow(*program_, "Save As").empty()) << "Yes was not followed by the save dialog";
    Type((dir_ / "out.ipl").string());
    Accept(*program_, "Save As");
    ASSERT_TRUE(Until([&] { return fs::exists(dir_ / "out.ipl") && fs::file_size(dir_ / "out.ipl") > 0; }));
    Child companion({VELMORA_CLI_PATH, "to-binary", "--as-game", (dir_ / "map.txt").string(), "-o",
                     (dir_ / "companion.ipl").string()});
    ASSERT_EQ(companion.Wait(10s), std::optional<int>(0));
    EXPECT_EQ(ReadFile(dir_ / "out.ipl"), ReadFile(dir_ / "companion.ipl"));
    CloseProgram(main);
}

// Editing a game folder on the map by keyboard alone: the folder chosen
// (Alt+E, D), a stream IPL of it opened and shown on the map, its first
// record selected in the listing, deleted on the map with its LOD (Del) and
// saved (Ctrl+S); the companion's check then finds nothing the folder did
// not have before.
TEST_F(RealWindowTest, AUserDeletesAnInstanceOnTheMapAndSaves) {
    using testing::Text;
    const std::string stream = testing::StreamIpl({{4000, 10.0f, 0}, {4000, 30.0f, -1}});
    testing::GameFolder game;
    velmora::testing::AddLaNorthLists(game);
    game.Add("data/Maps/LA/LAn.ipl", Text({"inst", "4900, lodlan_a, 0, 10, 20, 0, 0, 0, 0, 1, -1",
                                           "4000, lan_a, 0, 50, 0, 0, 0, 0, 0, 1, -1", "end"}));
    testing::ImgBuilder img;
    img.Add("lan_stream0.ipl", stream);
    game.Add("models/gta3.img", img.Bytes());
    game.Add("models/gta_int.img", testing::ImgBuilder().Bytes());
    game.WriteTo(dir_ / "game");
    std::ofstream(dir_ / "lan_stream0.ipl", std::ios::binary) << stream;
    const std::string check = VELMORA_CLI_PATH + std::string(" check --game ") + (dir_ / "game").string() + " 2>&1";
    const std::string before = Output(check);
    const std::string archive = ReadFile(dir_ / "game/models/gta3.img");

    StartProgram();
    const std::string main = AwaitWindow(*program_, "Velmora by Tarrick");
    ASSERT_FALSE(main.empty()) << ReadFile(dir_ / "velmora.log");
    AwaitCorner(main, 271, 236);
    const std::string chooser = "Find Directory|Open";
    ASSERT_FALSE(OpenFromMenu(*program_, main, "e", "d", chooser).empty()) << "Alt+E, D showed no folder dialog";
    Type((dir_ / "game").string());
    Accept(*program_, chooser);
    std::this_thread::sleep_for(1s);  // read in the background
    ASSERT_FALSE(OpenFromMenu(*program_, main, "f", "o", "Open").empty()) << "Alt+F, O showed no open dialog";
    Type("lan_stream0.ipl");
    Accept(*program_, "Open");
    const std::string map = OpenFromMenu(*program_, main, "e", "m", "Map - lan_stream0.ipl");
    ASSERT_FALSE(map.empty()) << "Alt+E, M showed no map";

    // The listing's second line, the first record: Tab from the header lines.
    Activate(main);
    Keys("Tab Down");
    Activate(map);
    Keys("Delete");
    Keys("ctrl+s");
    ASSERT_TRUE(Until([&] { return ReadFile(dir_ / "game/models/gta3.img") != archive; }, 10s))
        << "Del and Ctrl+S on the map wrote nothing";
    ASSERT_TRUE(Until([&] { return !WindowOf(*program_, "Map - lan_stream0.ipl").empty(); }, 5s))
        << "the map's title kept its star after saving";
    EXPECT_EQ(ReadFile(dir_ / "game/data/Maps/LA/LAn.ipl"), Text({"inst", "4000, lan_a, 0, 50, 0, 0, 0, 0, 0, 1, -1", "end"}));
    const std::string after = Output(check);
    std::istringstream lines(after);
    for (std::string line; std::getline(lines, line);)
        if (line.find(": ") != std::string::npos) {
            EXPECT_NE(before.find(line), std::string::npos) << "new: " << line;
        }
    // Saved: closing asks nothing.
    CloseProgram(main);
}

}  // namespace
}  // namespace velmora
