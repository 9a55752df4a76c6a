#include "game_check.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include <CLI/CLI.hpp>

#include "check/finding_line.h"
#include "game/limits.h"
#include "io/failure_message.h"
#include "io/game_folder.h"
#include "ipl/error.h"
#include "progress_line.h"

namespace velmora::cli {

namespace {

[[noreturn]] void Fail(const std::string& message) {
    throw CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

// A distance in the game's units: a number, 0 or more, read without the
// locale and kept as the check's reals are.
long double ReadDistance(const std::string& text) {
    long double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so stop must reach the end: "25.5"
    // passes, while "25.5m" stops at the m and is refused. It also reads "inf" and "nan", which
    // the isfinite test turns away.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value) || value < 0)
        Fail("--lod-distance " + text + ": expected a distance of 0 or more units, such as 100 or 25.5");
    return value;
}

// The default argument is evaluated at each call, so it may be left out only inside a catch block;
// elsewhere the exception must be passed.
void ReportFailure(const Streams& streams, const std::string& place,
                   std::exception_ptr failure = std::current_exception()) {
    std::fprintf(streams.err, "%s: %s\n", place.c_str(), DescribeFailure(failure).text.c_str());
}

}  // namespace

// CLI11 keeps references to the fields of given, and no copy of the pointer is kept here, so the
// caller must hold it until parsing ends.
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

GameCheckRequest ReadGameCheckOptions(const GameCheckGiven& given, std::vector<std::string> files, bool show_links) {
    GameCheckRequest request;
    request.folder = given.folder;
    request.files = std::move(files);
    request.options.show_links = show_links;
    for (const std::string& limit : given.limits) {
        try {
            game::SetLimit(request.options.limits, limit);
        } catch (const Error& e) {
            Fail(e.what());
        }
    }
    if (!given.lod_distance.empty()) request.options.lod_distance = ReadDistance(given.lod_distance);
    return request;
}

int RunGameCheck(const GameCheckRequest& request, const Streams& streams) {
    bool failed = false;
    std::vector<StandIn> stand_ins;
    for (const std::string& file : request.files) {
        try {
            stand_ins.push_back(ReadStandIn(file));
        } catch (...) {
            ReportFailure(streams, file);
            failed = true;
        }
    }
    std::unique_ptr<LoadedGameFolder> loaded;
    try {
        // Destroyed on leaving the try block, by a throw too, so its life is over before a failure
        // or finding is printed.
        ProgressLine line(streams.err, streams.err_is_terminal, request.folder, ProgressUnit::Files);
        loaded = ReadGameFolder(request.folder, std::move(stand_ins), GameFolderPart::Whole, line.Callback());
    } catch (...) {
        ReportFailure(streams, request.folder);
        return 1;
    }
    for (const StandIn& stand_in : loaded->stand_ins()) {
        if (stand_in.used) continue;
        ReportFailure(streams, stand_in.place, std::make_exception_ptr(Error(kStandInMatchesNothingMessage)));
        failed = true;
    }
    // Keeps the failures ahead of the findings when both streams go to one place.
    std::fflush(streams.err);
    for (const check::Finding& finding : game::CheckGameFolder(loaded->folder(), request.options)) {
        std::fprintf(streams.out, "%s\n", check::FindingLine(finding).c_str());
        failed = failed || check::IsProblem(finding);
    }
    std::fflush(streams.out);
    return failed ? 1 : 0;
}

}  // namespace velmora::cli
