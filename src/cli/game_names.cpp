#include "game_names.h"

#include <exception>
#include <utility>

#include "io/game_folder.h"
#include "report.h"

namespace velmora::cli {

std::optional<std::vector<std::string>> ReadModelNamesOrReport(const std::string& folder, std::FILE* err) {
    try {
        FolderModelNames read = ReadGameModelNames(folder);
        // Said once, before any listing: the names of these files are "dummy".
        for (const std::string& warning : read.unread) Report(err, folder, warning.c_str());
        return std::move(read.names);
    } catch (...) {
        Report(err, folder, std::current_exception());
    }
    return std::nullopt;
}

}  // namespace velmora::cli
