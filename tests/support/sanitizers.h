#pragma once

// Whether this build runs under AddressSanitizer (g++ says so with a macro,
// clang++ through __has_feature).

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_UNDER_ASAN 1
#endif
#endif
#ifndef VELMORA_UNDER_ASAN
#define VELMORA_UNDER_ASAN 0
#endif

namespace velmora::testing {

// AddressSanitizer reserves terabytes of address space for its shadow, so
// an address-space limit cannot be set under it, and it runs code some ten
// times slower.
inline constexpr bool kUnderAddressSanitizer = VELMORA_UNDER_ASAN != 0;

}  // namespace velmora::testing
