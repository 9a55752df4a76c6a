#include "game/model_table.h"

namespace velmora::game {

std::optional<ModelDefinition> ModelTable::Find(std::int64_t) const noexcept { return {}; }

void ModelTable::Define(std::int32_t, std::string_view, std::size_t, std::int64_t) {}

ModelTable ReadModelTable(std::span<const IdeText>, const Limits&, std::vector<check::Finding>&) {
    return {};
}

}  // namespace velmora::game
