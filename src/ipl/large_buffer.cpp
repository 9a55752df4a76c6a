/*
 * Passes the kernel a huge-page hint for the aligned 2 MiB blocks lying wholly inside a buffer,
 * and does nothing on other platforms.
 */
#include "large_buffer.h"

#include <cstdint>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace velmora {

void AdviseHugePages(const void* data, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    // From 4 MiB on, a buffer holds a whole aligned page wherever it starts.
    if (size < 2 * kHugePage) return;
    // Only the whole huge pages inside the buffer.
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kHugePage - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

}  // namespace velmora
