/*
 * Gets the model names for the listings, asking the folder reader for the models part alone. A
 * failure of the folder as a whole gives nothing, while files that could not be read only add
 * warnings and the names still come back.
 */
#include "game_names.h"

#include <exception>
#include <memory>

#include "game/model_names.h"
#include "interrupted_change.h"
#include "io/game_folder.h"
#include "ipl/error.h"
#include "report.h"

namespace velmora::cli {

std::optional<std::vector<std::string>> ReadModelNamesOrReport(const std::string& folder, std::FILE* err) {
    if (!FinishInterruptedChangeOrReport(folder, err)) return std::nullopt;
    try {
        const std::unique_ptr<LoadedGameFolder> read = ReadGameFolder(folder, {}, GameFolderPart::ModelsOnly);
        std::vector<std::string> unread;
        std::vector<std::string> names =
            game::FolderModelNames(game::LoadFolder(read->folder(), game::NameLimits()), &unread);
        // Said once, before any listing: the names of these files are "dummy".
        for (const std::string& warning : unread) Report(err, folder, warning.c_str());
        return names;
    } catch (...) {
        ReportFolderFailure(folder, err);
    }
    return std::nullopt;
}

// Call it only from a catch block: it takes the exception from current_exception, which is null
// when none is being handled.
void ReportFolderFailure(const std::string& folder, std::FILE* err) {
    Report(err, folder, std::current_exception());
}

}  // namespace velmora::cli
