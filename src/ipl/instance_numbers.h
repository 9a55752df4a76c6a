#pragma once

// The numbers the game reads from an instance, whether from a text IPL's
// line or a stream IPL's record: the record's bits taken as the game takes
// them, integers signed and reals as singles.
//   NumbersOf(record).lod       -> -1 for the bits 0xFFFFFFFF
//   NumbersOf(record).position  -> {2181.41284f, 2857.69385f, -5.38213f}

#include <array>
#include <bit>
#include <cstdint>

#include "ipl/binary_format.h"

namespace velmora {

struct InstanceNumbers {
    std::int32_t model_id = 0;
    std::int32_t interior = 0;          // the whole field; the area is its low 8 bits
    std::array<float, 3> position{};
    std::array<float, 4> rotation{};    // x, y, z, w
    std::int32_t lod = -1;
};

inline InstanceNumbers NumbersOf(const TInstRecord& record) noexcept {
    InstanceNumbers numbers;
    numbers.model_id = static_cast<std::int32_t>(record.ModelId);
    numbers.interior = static_cast<std::int32_t>(record.Interior);
    numbers.position = {std::bit_cast<float>(record.PosX), std::bit_cast<float>(record.PosY),
                        std::bit_cast<float>(record.PosZ)};
    numbers.rotation = {std::bit_cast<float>(record.RotX), std::bit_cast<float>(record.RotY),
                        std::bit_cast<float>(record.RotZ), std::bit_cast<float>(record.RotW)};
    numbers.lod = static_cast<std::int32_t>(record.Lod);
    return numbers;
}

}  // namespace velmora
