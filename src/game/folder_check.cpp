#include "game/folder_check.h"

namespace velmora::game {

bool IsProblem(const check::Finding& finding) noexcept {
    return !finding.is_link && !std::string_view(finding.message).starts_with(kWarningPrefix);
}

std::vector<check::Finding> CheckGameFolder(const GameFolder&, const GameCheckOptions&) {
    return {};
}

ModelTable ReadFolderModels(const GameFolder&, const Limits&, std::vector<check::Finding>&) {
    return {};
}

}  // namespace velmora::game
