#include "game/ide_file.h"

namespace velmora::game {

void ReadIdeFile(std::string_view, std::string_view, const Limits&, std::vector<IdeModel>&,
                 std::vector<check::Finding>&) {}

}  // namespace velmora::game
