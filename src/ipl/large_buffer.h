#pragma once

#include <cstddef>

namespace velmora {

// Asks the system to back a large buffer with huge pages. Where the first
// touch of each small page is costly (virtual machines above all), filling a
// listing of a hundred megabytes otherwise spends most of its time there.
// Only a hint: nothing changes where it is not supported, and small buffers
// are left alone.
void AdviseHugePages(const void* data, std::size_t size) noexcept;

}  // namespace velmora
