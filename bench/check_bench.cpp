// `velmora-cli check` over a set the size of the game's: an archive of
// 16,000 entries of which 160 are stream IPLs, and the 40 text IPLs they
// belong to. Whole-process wall clock, from start to exit, as a modder
// waits for it; the target is well under a second.
//
//   build/bench/bench/velmora_check_bench [--benchmark_repetitions=5]

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "launch.h"
#include "support/img_builder.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::bench;

constexpr int kTextIpls = 40;
constexpr int kStreamsPerText = 4;          // 160 stream entries
constexpr int kArchiveEntries = 16000;
constexpr int kInstancesPerText = 1000;     // inst lines of each text IPL
constexpr int kInstancesPerStream = 400;    // records of each stream IPL

// A stream IPL as the game's are: most instances with a LOD into the text IPL.
std::string StreamIpl(std::mt19937& random) {
    std::string out = "bnry";
    std::uint32_t header[18] = {};
    header[0] = kInstancesPerStream;
    header[6] = 76;
    header[14] = 76 + 40 * kInstancesPerStream;
    for (std::uint32_t word : header) PutWord(out, word);
    std::uniform_int_distribution<std::int32_t> lod(-1, kInstancesPerText - 1);
    for (int i = 0; i < kInstancesPerStream; ++i) {
        for (int field = 0; field < 7; ++field) PutWord(out, 0x44FA0000u + static_cast<std::uint32_t>(i));
        PutWord(out, 3000u + static_cast<std::uint32_t>(i));  // model ID
        PutWord(out, 0);                                      // interior
        PutWord(out, static_cast<std::uint32_t>(lod(random)));
    }
    return out;
}

// A text IPL with a comment, an inst section and the other sections a map has.
std::string TextIpl(int index) {
    std::string out = "# map section " + std::to_string(index) + "\r\ninst\r\n";
    for (int i = 0; i < kInstancesPerText; ++i) {
        const int lod = i % 3 == 0 ? (i + 1) % kInstancesPerText : -1;
        out += std::to_string(4000 + i) + ", lod_model_" + std::to_string(i) +
               ", 0, 1234.567, -987.125, 12.5, 0, 0, 0.7071068, 0.7071068, " + std::to_string(lod) +
               "\r\n";
    }
    out += "end\r\ncull\r\n0, 0, 0, 10, 10, 10, 0, 0, 0, 0, 0, 0, 0\r\nend\r\npath\r\nend\r\n"
           "cars\r\n1, 2, 3, 0, 400, -1, -1, 0, 0, 0, -1, -1\r\nend\r\n";
    return out;
}

// The archive and the text IPLs in a scratch folder, and the check's
// arguments that name them.
struct Inputs {
    Inputs();
    ScratchFolder folder{"velmora-check-bench"};
    fs::path dir = folder.path();
    std::vector<std::string> args;
};

Inputs::Inputs() {
    std::mt19937 random(14);
    velmora::testing::ImgBuilder img;
    int stream = 0;
    for (int i = 0; i < kArchiveEntries; ++i) {
        // The stream IPLs spread through the archive among the models.
        if (i % (kArchiveEntries / (kTextIpls * kStreamsPerText)) == 7) {
            img.Add("map" + std::to_string(stream / kStreamsPerText) + "_stream" +
                        std::to_string(stream % kStreamsPerText) + ".ipl",
                    StreamIpl(random));
            ++stream;
        } else {
            img.Add("model" + std::to_string(i) + ".dff", std::string(100, 'm'));
        }
    }
    std::ofstream(dir / "gta3.img", std::ios::binary) << img.Bytes();
    for (int t = 0; t < kTextIpls; ++t) {
        const std::string name = "map" + std::to_string(t) + ".ipl";
        std::ofstream(dir / name, std::ios::binary) << TextIpl(t);
        args.push_back((dir / name).string());
    }
    args.push_back((dir / "gta3.img").string());
}

// Runs the companion with its output to /dev/null; returns its exit status.
int RunCheck(const std::vector<std::string>& files, bool with_lods) {
    std::vector<std::string> args = {VELMORA_CLI_PATH, "check"};
    if (with_lods) args.push_back("--lods");
    args.insert(args.end(), files.begin(), files.end());
    return Run(args).status;
}

const Inputs& SharedInputs() {
    static const Inputs inputs;
    return inputs;
}

void CheckGameSizedSet(benchmark::State& state) {
    const Inputs& inputs = SharedInputs();
    const bool with_lods = state.range(0) != 0;
    for (auto _ : state) {
        const int status = RunCheck(inputs.args, with_lods);
        if (status != 0) state.SkipWithError("the set should check clean");
    }
    state.SetLabel(with_lods ? "with --lods (64,000 lines)" : "nothing to report");
}
BENCHMARK(CheckGameSizedSet)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const Inputs& inputs = SharedInputs();
    std::printf("Archive %s: %d entries, %d stream IPLs of %d instances; %d text IPLs of %d "
                "instances. Target: well under a second.\n",
                (inputs.dir / "gta3.img").c_str(), kArchiveEntries, kTextIpls * kStreamsPerText,
                kInstancesPerStream, kTextIpls, kInstancesPerText);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
