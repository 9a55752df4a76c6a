#include "game/folder_check.h"

namespace velmora::game {

std::vector<check::Finding> CheckGameFolder(const GameFolder&, const GameCheckOptions&) {
    return {};
}

ModelTable ReadFolderModels(const GameFolder&, const Limits&, std::vector<check::Finding>&) {
    return {};
}

}  // namespace velmora::game
