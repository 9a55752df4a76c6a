// check FILE... [--lods]: broken LOD links between stream IPLs and their
// text IPLs. Each FILE is a text IPL, a binary IPL or an IMG archive, whose
// binary IPL entries are checked as "ARCHIVE/NAME".
//
// check --game DIR [FILE...] [--lods] [--limit NAME=N]... [--lod-distance D]:
// will the game load this map? The folder is read as the game reads it
// (io/game_folder.h) and every rule of game/folder_check.h runs over it;
// each FILE stands in for the folder's file or archive entry of its name.
//
// Findings are one line each on standard output: "PLACE: record N:
// message", "PLACE: line N: message" or "PLACE: message".

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "check/finding_line.h"
#include "check/lod_links.h"
#include "commands.h"
#include "game/folder_check.h"
#include "game/limits.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/game_folder.h"
#include "io/input_file.h"
#include "interrupted_change.h"
#include "io/utf8_path.h"
#include "ipl/bytes.h"
#include "ipl/error.h"
#include "progress_line.h"
#include "report.h"

namespace velmora::cli {

namespace {

// A file or an archive entry, read whole.
struct LoadedIpl {
    std::string place;
    std::string name;
    std::string bytes;
    bool hidden_by_earlier_entry = false;
};

struct Loaded {
    std::vector<LoadedIpl> ipls;
    bool any_unreadable = false;
};

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           EqualIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

bool LooksLikeArchive(const InputFile& file, const std::string& input) {
    const std::string start = file.ReadAt(0, img::kArchiveMagic.size());
    return std::equal(img::kArchiveMagic.begin(), img::kArchiveMagic.end(), start.begin(),
                      start.end()) ||
           EndsWithIgnoringCase(input, ".img");
}

// Every binary IPL entry, in directory order; one after an earlier entry of
// its name goes in without its bytes, to be reported. An entry that cannot
// be read is reported as an input that cannot.
void LoadArchive(const InputFile& archive, const std::string& input, const Streams& streams,
                 Loaded& loaded) {
    for (const ArchiveEntry& summary : ReadArchiveSummary(archive)) {
        const img::Entry& entry = summary.entry;
        const std::string place = img::EntryPlace(input, entry.name);
        try {
            switch (entry.problem) {
                case img::EntryProblem::None:
                    if (summary.ipl_header)
                        loaded.ipls.push_back({place, entry.name, ReadEntry(archive, entry)});
                    break;
                case img::EntryProblem::Duplicate:
                    if (ReadEntryIplHeader(archive, entry))
                        loaded.ipls.push_back({place, entry.name, {}, true});
                    break;
                case img::EntryProblem::UnsafeName:
                    // The check writes nothing, so only a binary IPL under
                    // such a name is worth a word: it is not checked.
                    if (ReadEntryIplHeader(archive, entry)) throw Error(img::kUnsafeNameMessage);
                    break;
                case img::EntryProblem::PastEnd:
                    throw Error(img::kEntryPastEndMessage);
            }
        } catch (...) {
            Report(streams.err, place, std::current_exception());
            loaded.any_unreadable = true;
        }
    }
}

void Load(const std::string& input, const Streams& streams, Loaded& loaded) {
    try {
        InputFile file(FullPath(input));
        if (LooksLikeArchive(file, input)) {
            LoadArchive(file, input, streams, loaded);
            return;
        }
        loaded.ipls.push_back({input, Utf8FromPath(PathFromUtf8(input).filename()), std::move(file).ReadWhole()});
    } catch (...) {
        Report(streams.err, input, std::current_exception());
        loaded.any_unreadable = true;
    }
}

// Prints one line per finding on `streams.out` and "INPUT: message" on
// `streams.err` for a file that cannot be read. Returns 1 when a problem was
// found or a file could not be read, else 0: warnings and the LOD lines of
// `show_links` count as nothing found.
int RunCheck(const std::vector<std::string>& inputs, bool show_links, const Streams& streams) {
    Loaded loaded;
    for (const std::string& input : inputs) Load(input, streams, loaded);

    std::vector<check::IplInput> ipls;
    ipls.reserve(loaded.ipls.size());
    for (const LoadedIpl& ipl : loaded.ipls)
        ipls.push_back({ipl.place, ipl.name, AsBytes(ipl.bytes), ipl.hidden_by_earlier_entry});
    const std::vector<check::Finding> findings = check::CheckLodLinks(ipls, show_links);

    bool found = loaded.any_unreadable;
    for (const check::Finding& finding : findings) {
        std::fprintf(streams.out, "%s\n", check::FindingLine(finding).c_str());
        found = found || check::IsProblem(finding);
    }
    std::fflush(streams.out);
    return found ? 1 : 0;
}

struct GameCheckRequest {
    std::string folder;              // --game; empty: the LOD check of FILEs alone
    std::vector<std::string> files;  // stand-ins
    game::GameCheckOptions options;
};

// What CLI11 reads into, turned into a request once parsing is done.
struct GameCheckGiven {
    std::string folder;
    std::vector<std::string> limits;  // each "NAME=N"
    std::string lod_distance;
};

// A distance in the game's units: a number, 0 or more, read without the
// locale and kept as the check's reals are.
long double ReadDistance(const std::string& text) {
    long double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0)
        FailUsage("--lod-distance " + text + ": expected a distance of 0 or more units, such as 100 or 25.5");
    return value;
}

// Adds --game, --limit and --lod-distance to the check subcommand.
void AddGameCheckOptions(CLI::App& check, const std::shared_ptr<GameCheckGiven>& given) {
    CLI::Option* game =
        check.add_option("--game", given->folder,
                         "The game folder (the one holding data/gta.dat): check it as the game loads it,\n"
                         "each FILE standing in for the folder's file or archive entry of its name")
            ->type_name("DIR");
    check.add_option("--limit", given->limits,
                     "Set one of the game's limits, as a limit adjuster does (NAME=N; see below)")
        ->type_name("NAME=N")
        // One NAME=N after each --limit, so FILEs after it stay FILEs.
        ->allow_extra_args(false)
        ->needs(game);
    check.add_option("--lod-distance", given->lod_distance,
                     "Warn of a LOD that stands farther than this from its instance (default 100)")
        ->type_name("D")
        ->needs(game);
}

// The request that the options give, or a usage error for a --limit or
// --lod-distance that cannot be read.
GameCheckRequest ReadGameCheckOptions(const GameCheckGiven& given, std::vector<std::string> files, bool show_links) {
    GameCheckRequest request;
    request.folder = given.folder;
    request.files = std::move(files);
    request.options.show_links = show_links;
    for (const std::string& limit : given.limits) {
        try {
            game::SetLimit(request.options.limits, limit);
        } catch (const Error& e) {
            FailUsage(e.what());
        }
    }
    if (!given.lod_distance.empty()) request.options.lod_distance = ReadDistance(given.lod_distance);
    return request;
}

// Prints every finding on `streams.out`, and on `streams.err` "DIR: message"
// for a folder that is no game folder and "FILE: message" for a FILE that
// cannot be read or stands in for nothing. Returns 1 when a finding without
// "warning: " was printed or anything could not be read, else 0.
int RunGameCheck(const GameCheckRequest& request, const Streams& streams) {
    bool failed = false;
    std::vector<StandIn> stand_ins;
    for (const std::string& file : request.files) {
        try {
            stand_ins.push_back(ReadStandIn(file));
        } catch (...) {
            Report(streams.err, file, std::current_exception());
            failed = true;
        }
    }
    if (!FinishInterruptedChangeOrReport(request.folder, streams.err)) return 1;
    std::unique_ptr<LoadedGameFolder> loaded;
    try {
        ProgressLine line(streams.err, streams.err_is_terminal, request.folder, ProgressUnit::Files);
        loaded = ReadGameFolder(request.folder, std::move(stand_ins), GameFolderPart::Whole, line.Callback());
    } catch (...) {
        Report(streams.err, request.folder, std::current_exception());
        return 1;
    }
    for (const StandIn& stand_in : loaded->stand_ins()) {
        if (stand_in.used) continue;
        Report(streams.err, stand_in.place, kStandInMatchesNothingMessage);
        failed = true;
    }
    std::fflush(streams.err);
    for (const check::Finding& finding : game::CheckGameFolder(loaded->folder(), request.options)) {
        std::fprintf(streams.out, "%s\n", check::FindingLine(finding).c_str());
        failed = failed || check::IsProblem(finding);
    }
    std::fflush(streams.out);
    return failed ? 1 : 0;
}

}  // namespace

void AddCheckCommand(CLI::App& app, const Streams& streams, int& status) {
    CLI::App* check = app.add_subcommand(
        "check", "Find LOD links that point nowhere between stream IPLs and their text IPLs;\n"
                 "with --game, whether the game will load the map");
    auto inputs = std::make_shared<std::vector<std::string>>();
    auto show_links = std::make_shared<bool>(false);
    auto game = std::make_shared<GameCheckGiven>();
    // Needed unless --game names a folder to check.
    check->add_option("FILE", *inputs, "A text IPL, a binary IPL or an IMG archive")->type_name("");
    check->footer("Each finding is one line on standard output: PLACE: record N: message,\n"
                  "PLACE: line N: message, or PLACE: message; one the game survives starts its\n"
                  "message with \"warning: \". Exit status 1 when a finding other than a warning\n"
                  "(or a --lods line) is reported or anything cannot be read, else 0.\n"
                  "Limits for --limit, with the unmodified game's values:\n" +
                  game::DescribeLimits());
    check->add_flag("--lods", *show_links,
                    "Also show what each stream instance's LOD points at");
    AddGameCheckOptions(*check, game);
    check->callback([inputs, show_links, game, streams, &status] {
        if (game->folder.empty()) {
            if (inputs->empty()) FailUsage("check needs a FILE to check, or --game DIR");
            status = RunCheck(*inputs, *show_links, streams);
            return;
        }
        status = RunGameCheck(ReadGameCheckOptions(*game, *inputs, *show_links), streams);
    });
}

}  // namespace velmora::cli
