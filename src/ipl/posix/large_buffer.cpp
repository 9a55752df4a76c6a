/*
 * Asks Linux to back a large buffer with 2 MiB pages.
 */
#include "ipl/large_buffer.h"

#include <sys/mman.h>

#include <cstdint>

namespace velmora {

void AdviseHugePages(const void* data, std::size_t size) noexcept {
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // Rounding both ends inward loses less than two huge pages, so from this size on at least one
    // whole page is left.
    if (size < 2 * kHugePage) return;
    // Only the whole huge pages inside the buffer.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

}  // namespace velmora
