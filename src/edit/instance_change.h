#pragma once

// What becomes of one instance in an edit; nothing set means it stays as
// the file holds it, byte for byte.

#include <array>
#include <cstdint>
#include <optional>

namespace velmora::edit {

struct InstanceChange {
    bool removed = false;
    std::optional<std::array<float, 3>> position;
    std::optional<std::array<float, 4>> rotation;
    std::optional<std::int32_t> lod;

    bool Changed() const noexcept { return removed || position || rotation || lod; }
};

}  // namespace velmora::edit
