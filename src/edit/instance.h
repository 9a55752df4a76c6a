#pragma once

// What an instance is, as the game reads it from a text IPL's inst line or a
// stream IPL's record: the numbers the edits read and write.

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora::edit {

struct Instance {
    std::int32_t model = 0;
    std::int32_t interior = 0;
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w as the file stores them
    std::int32_t lod = -1;

    friend bool operator==(const Instance&, const Instance&) = default;
};

// Which instance: line `index` among the inst lines of text IPL `file`, or
// record `index` of stream IPL `file` (both counted from 0; the indices of
// EditableFolder's texts and streams).
enum class InstanceIn { Text, Stream };

struct InstanceRef {
    InstanceIn in = InstanceIn::Text;
    std::size_t file = 0;
    std::size_t index = 0;

    friend auto operator<=>(const InstanceRef&, const InstanceRef&) = default;
};

}  // namespace velmora::edit
