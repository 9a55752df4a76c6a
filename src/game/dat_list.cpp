#include "game/dat_list.h"

namespace velmora::game {

std::vector<DatLine> ReadDatList(std::string_view, std::string_view, std::vector<check::Finding>&) {
    return {};
}

std::vector<ListedFile> ListGameFiles(std::span<const DatText>, std::vector<check::Finding>&) {
    return {};
}

}  // namespace velmora::game
