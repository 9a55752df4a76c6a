// `velmora-cli remove` of one instance on the game-sized folder of
// bench/game_folder_input.h, whole process, wall clock and peak memory: a
// LOD line in the middle of a text IPL whose stream IPLs link to it, so
// that the links behind it are re-pointed in the text IPL's stream IPLs
// inside the 1 GiB archive. Beside it, interleaved: the same remove with
// --dry-run (everything but the writing: target at most 1 s and 200 MiB),
// and `img put` of one stream IPL into the same archive, the archive update
// alone (the remove's writing is that update plus the text IPL).
//
//   build/bench/bench/velmora_edit_bench [RUNS]        (5 by default)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_folder_input.h"
#include "launch.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::bench;

constexpr int kRemovedLine = 50;  // a LOD in the middle of the text IPL's LOD lines

std::string Real(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    return text;
}

// remove of text IPL t's LOD line, which stands where stream record 51 of
// its stream IPL stands (a different model, so it stays).
std::vector<std::string> RemoveArgs(const std::string& cli, const fs::path& folder, int t) {
    std::vector<std::string> args = {cli, "remove", "--game", folder.string(),
                                     "--model", std::to_string(GameTextModel(t, kRemovedLine)),
                                     "--at", Real(GameTextX(t, kRemovedLine)) + "," + Real(GameTextY(t, kRemovedLine)) + ",12.5",
                                     "--radius", "0.01"};
    args.insert(args.end(), kGameFolderLimits.begin(), kGameFolderLimits.end());
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string cli = VELMORA_CLI_PATH;
    const ScratchFolder scratch("velmora-edit-bench");
    const fs::path folder = scratch.path() / "game";
    std::printf("Generating a game folder in %s: %d text IPLs of %d instances, a 1 GiB archive of %d entries\n"
                "with %d stream IPLs of %d instances ...\n",
                folder.c_str(), kGameTextIpls, kGameTextInstances, kGameArchiveEntries, kGameStreamIpls,
                kGameStreamInstances);
    InChild([&] { WriteGameFolder(folder); }, "generating the game folder");
    const fs::path archive = folder / "models/gta3.img";
    // The yardstick puts back a stream IPL of a text IPL that no remove touches.
    RunOk({cli, "img", "extract", archive.string(), "sect249_stream0.ipl", "-d", scratch.path().string()});
    const std::vector<std::string> put = {cli, "img", "put", archive.string(), (scratch.path() / "sect249_stream0.ipl").string()};

    std::vector<double> dry_times, remove_times, put_times;
    long dry_peak = 0, remove_peak = 0, put_peak = 0;
    const std::string said = (scratch.path() / "said.txt").string();
    // A first round outside the figures, so that every run meets the files in the page cache.
    for (int i = -1; i < runs; ++i) {
        const int t = 1 + i;
        std::vector<std::string> dry = RemoveArgs(cli, folder, t);
        dry.push_back("--dry-run");
        const Timing d = RunOk(dry, said.c_str());
        const Timing r = RunOk(RemoveArgs(cli, folder, t), said.c_str());
        const Timing p = RunOk(put);
        if (i < 0) continue;
        dry_times.push_back(d.seconds);
        remove_times.push_back(r.seconds);
        put_times.push_back(p.seconds);
        dry_peak = std::max(dry_peak, d.peak_kib);
        remove_peak = std::max(remove_peak, r.peak_kib);
        put_peak = std::max(put_peak, p.peak_kib);
    }
    std::string line;
    {
        std::ifstream in(said);
        std::printf("\nthe last remove said:\n");
        while (std::getline(in, line)) std::printf("  %s\n", line.c_str());
    }

    std::vector<std::string> check = {cli, "check", "--game", folder.string()};
    check.insert(check.end(), kGameFolderLimits.begin(), kGameFolderLimits.end());
    const Timing checked = Run(check, said.c_str());
    if (checked.status != 0 || fs::file_size(said) != 0) {
        std::fprintf(stderr, "check --game finds something after the removes; the folder should check clean:\n");
        std::ifstream found(said);
        for (int i = 0; i < 10 && std::getline(found, line); ++i) std::fprintf(stderr, "  %s\n", line.c_str());
        return 1;
    }
    std::printf("\nmedians of %d interleaved runs, whole process, wall clock\n", runs);
    std::printf("  remove --dry-run, one LOD line       %8.3f s   peak memory %6.1f MiB   (target 1 s, 200 MiB)\n",
                Median(dry_times), dry_peak / 1024.0);
    std::printf("  remove, written                      %8.3f s   peak memory %6.1f MiB\n", Median(remove_times),
                remove_peak / 1024.0);
    std::printf("  img put, one entry (the update alone)%8.3f s   peak memory %6.1f MiB   remove - put %6.3f s\n",
                Median(put_times), put_peak / 1024.0, Median(remove_times) - Median(put_times));
    return 0;
}
