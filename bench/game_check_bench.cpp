// `velmora-cli check --game DIR` over a game-sized folder, whole process,
// wall clock and peak memory, as a modder waits for it; beside it, in the
// same run and interleaved, the LOD check of the same text IPLs and
// archive (`velmora-cli check TEXT... ARCHIVE`), the yardstick. Target:
// at most 1 s and 100 MiB.
//
// The folder is bench/game_folder_input.h's game-sized one, in a temporary
// folder removed at the end.
//
//   build/bench/bench/velmora_game_check_bench [RUNS]        (5 by default)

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

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string cli = VELMORA_CLI_PATH;
    const ScratchFolder scratch("velmora-game-bench");
    std::printf("Generating a game folder in %s: %d IDE files of %d objs lines, %d text IPLs of %d instances,\n"
                "a 1 GiB archive of %d entries with %d stream IPLs of %d instances ...\n",
                scratch.path().c_str(), kGameIdeFiles, kGameObjsPerIde, kGameTextIpls, kGameTextInstances, kGameArchiveEntries,
                kGameStreamIpls, kGameStreamInstances);
    InChild([&] { WriteGameFolder(scratch.path()); }, "generating the game folder");

    std::vector<std::string> game = {cli, "check", "--game", scratch.path().string()};
    game.insert(game.end(), kGameFolderLimits.begin(), kGameFolderLimits.end());
    std::vector<std::string> lods = {cli, "check"};
    for (int t = 0; t < kGameTextIpls; ++t) lods.push_back((scratch.path() / GameTextPath(t)).string());
    lods.push_back((scratch.path() / "models/gta3.img").string());

    // Once each before timing, so both meet the files in the page cache.
    const std::string said = (scratch.path() / "said.txt").string();
    for (const auto* args : {&game, &lods}) {
        const Timing first = Run(*args, said.c_str());
        if (first.status != 0) {
            std::fprintf(stderr, "%s exits with %d on the generated folder; it should check clean:\n",
                         args == &game ? "check --game" : "check", first.status);
            std::string shown;
            for (const std::string& a : *args) shown += (shown.empty() ? "" : " ") + a;
            std::fprintf(stderr, "  %.300s ...\nIt says first:\n", shown.c_str());
            std::ifstream in(said);
            std::string line;
            for (int i = 0; i < 10 && std::getline(in, line); ++i) std::fprintf(stderr, "  %s\n", line.c_str());
            return 1;
        }
        if (fs::file_size(said) != 0) {
            std::fprintf(stderr, "%s finds warnings in the generated folder; it should check clean\n",
                         args == &game ? "check --game" : "check");
            return 1;
        }
    }
    std::vector<double> game_times, lods_times;
    long game_peak = 0, lods_peak = 0;
    for (int i = 0; i < runs; ++i) {
        const Timing g = Run(game);
        game_times.push_back(g.seconds);
        game_peak = std::max(game_peak, g.peak_kib);
        const Timing l = Run(lods);
        lods_times.push_back(l.seconds);
        lods_peak = std::max(lods_peak, l.peak_kib);
    }
    std::printf("\nmedians of %d interleaved runs, whole process, wall clock\n", runs);
    std::printf("  check --game, the whole folder       %8.3f s   peak memory %6.1f MiB   (target 1 s, 100 MiB)\n",
                Median(game_times), game_peak / 1024.0);
    std::printf("  check, LOD links of its IPLs alone   %8.3f s   peak memory %6.1f MiB   --game / check %5.2f x\n",
                Median(lods_times), lods_peak / 1024.0, Median(game_times) / Median(lods_times));
    return 0;
}
