#pragma once

// velmora-cli check --game DIR [FILE...] [--lods] [--limit NAME=N]...
// [--lod-distance D]: will the game load this map? The folder is read as the
// game reads it (io/game_folder.h) and every rule of game/folder_check.h
// runs over it; each FILE stands in for the folder's file or archive entry
// of its name. The options are added to check by AddGameCheckOptions; the
// check command runs RunGameCheck when --game is given.

#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "game/folder_check.h"

namespace CLI {
class App;
}

namespace velmora::cli {

struct GameCheckRequest {
    std::string folder;              // --game; empty: today's check of FILEs alone
    std::vector<std::string> files;  // stand-ins
    game::GameCheckOptions options;
};

// What CLI11 reads into, turned into a request once parsing is done.
struct GameCheckGiven {
    std::string folder;
    std::vector<std::string> limits;  // each "NAME=N"
    std::string lod_distance;
};

// Adds --game, --limit and --lod-distance to the check subcommand.
void AddGameCheckOptions(CLI::App& check, const std::shared_ptr<GameCheckGiven>& given);

// The request that the options give, or a usage error (CLI::ValidationError
// with the message) for a --limit or --lod-distance that cannot be read.
GameCheckRequest ReadGameCheckOptions(const GameCheckGiven& given, std::vector<std::string> files, bool show_links);

// Prints every finding on `streams.out` ("PLACE: record N: message", "PLACE:
// line N: message", "PLACE: message"), and on `streams.err` "DIR: message"
// for a folder that is no game folder and "FILE: message" for a FILE that
// cannot be read or stands in for nothing. Returns 1 when a finding without
// "warning: " was printed or anything could not be read, else 0.
int RunGameCheck(const GameCheckRequest& request, const Streams& streams);

}  // namespace velmora::cli
