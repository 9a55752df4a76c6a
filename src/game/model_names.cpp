/*
 * Turns a loaded game folder into its model names and into lines about the files that could not be
 * read. A non-empty failure string is what marks a failed read. FolderFailures reports lists and
 * files of every kind through FailureLine, while FolderModelNames warns about lists and IDE files
 * alone, then leaves the names to ModelNames.
 */
#include "game/model_names.h"

#include "ipl/error.h"

namespace velmora::game {

Limits NameLimits() noexcept {
    Limits limits;
    limits.Set(LimitId::ModelIds, kLargestLimit);
    return limits;
}

std::string FailureLine(const FolderFile& file) {
    const ListedFile& listed = file.listed;
    return listed.list_place.empty() ? file.place + ": " + file.failure
                                     : listed.list_place + ": line " + std::to_string(listed.line) + ": " +
                                           listed.path + ": " + file.failure;
}

std::vector<std::string> FolderFailures(const GameFolder& folder) {
    std::vector<std::string> lines;
    for (const DatText& list : folder.lists)
        if (!list.failure.empty()) lines.push_back(list.place + ": " + list.failure);
    for (const FolderFile& file : folder.files)
        if (!file.failure.empty()) lines.push_back(FailureLine(file));
    return lines;
}

namespace {

// "warning: PLACE: reason; what it costs the names", the reason in lower
// case as the middle of a sentence.
std::string UnreadWarning(const std::string& place, std::string reason, const char* cost) {
    // The reason is a copy, so the failure kept in the folder stays as it was.
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return "warning: " + place + reason + "; " + cost;
}

}  // namespace

std::vector<std::string> FolderModelNames(const LoadedFolder& loaded, std::vector<std::string>* unread) {
    if (unread) {
        for (const DatText& list : loaded.folder->lists)
            if (!list.failure.empty())
                unread->push_back(UnreadWarning(list.place + ": ", list.failure,
                                                "models of the IDE files it names are listed as \"dummy\""));
        for (const FolderFile& file : loaded.folder->files) {
            if (file.failure.empty() || file.listed.kind != ListedKind::Ide) continue;
            const std::string line = FailureLine(file);
            // FailureLine ends with the failure itself, so cutting off that many characters leaves
            // the place with its closing ": ". UnreadWarning needs that ending, as it puts nothing
            // between place and reason.
            unread->push_back(UnreadWarning(line.substr(0, line.size() - file.failure.size()), file.failure,
                                            "models defined only there are listed as \"dummy\""));
        }
    }
    // The names come out the same whether or not warnings were asked for.
    return ModelNames(loaded);
}

}  // namespace velmora::game
