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

std::vector<std::string> FolderModelNames(const LoadedFolder& loaded) {
    std::string message;
    const auto add = [&](const std::string& line) { message += (message.empty() ? "" : "\n") + line; };
    for (const DatText& list : loaded.folder->lists)
        if (!list.failure.empty()) add(list.place + ": " + list.failure);
    for (const FolderFile& file : loaded.folder->files)
        if (!file.failure.empty() && file.listed.kind == ListedKind::Ide) add(FailureLine(file));
    if (!message.empty()) throw Error(message);
    return ModelNames(loaded);
}

}  // namespace velmora::game
