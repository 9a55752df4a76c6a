/*
 * Reads a game folder once and takes both its model names and its IPL files from that single load.
 * An interrupted change is dealt with before the read, and if that fails nothing is read. When the
 * folder is not wanted whole, IPL files that fail to read are passed over without a message.
 */
#include "game_ipls.h"

#include <memory>

#include "check/finding_line.h"
#include "game/loaded_folder.h"
#include "game/model_names.h"
#include "game_names.h"
#include "interrupted_change.h"
#include "io/game_folder.h"
#include "report.h"

namespace velmora::cli {

std::optional<GameIpls> ReadGameIplsOrReport(const std::string& folder, bool whole, std::FILE* err) {
    if (!FinishInterruptedChangeOrReport(folder, err)) return std::nullopt;
    GameIpls game;
    // Declared outside the try block because FolderFailures needs its folder again below.
    std::unique_ptr<LoadedGameFolder> read;
    game::LoadedFolder loaded;
    try {
        read = ReadGameFolder(folder, {}, GameFolderPart::Whole);
        // One load serves the names and the files.
        loaded = game::LoadFolder(read->folder(), game::NameLimits());
        game.names = game::FolderModelNames(loaded);
    } catch (...) {
        ReportFolderFailure(folder, err);
        return std::nullopt;
    }
    std::vector<check::Finding> failures;
    game.files = interop::FolderIplFiles(loaded, failures);
    // A file that is only looked up for LODs is the check's concern.
    if (!whole) return game;
    const std::vector<std::string> unread = game::FolderFailures(read->folder());
    for (const std::string& failure : unread) Report(err, folder, failure.c_str());
    for (const check::Finding& failure : failures) std::fprintf(err, "%s\n", check::FindingLine(failure).c_str());
    // Tested after both lists are printed, so one run names the failures of both.
    if (!unread.empty() || !failures.empty()) return std::nullopt;
    return game;
}

}  // namespace velmora::cli
