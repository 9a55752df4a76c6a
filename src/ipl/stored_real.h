#pragma once

// A real field as the binary file stores it: the value read from the text
// (an angle divided by -100 first, in extended precision), rounded once to
// the nearest single, ties to even. Zeros and subnormals come without a
// message; a magnitude of 2^128 - 2^103 or more rounds beyond the largest
// single and is refused.
//
//   ToSingle(1.5L)                          -> 3FC00000
//   ToSingle(1e-50L)                        -> 00000000
//   ToSingle(0x1.ffffffp+127L)              -> nothing: "Floating point overflow"
//   StoredReal(FieldKind::Angle, -50.0L)    -> 3F000000 (0.5)

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

#include "ipl/extended.h"
#include "ipl/record_table.h"

namespace velmora {

inline constexpr const char* kFloatingPointOverflowMessage = "Floating point overflow";

// 2^128 - 2^103: the least magnitude that rounds beyond the largest single.
inline constexpr long double kSingleOverflow = 0x1.ffffffp+127L;

inline std::optional<std::uint32_t> ToSingle(long double value) noexcept {
    if (std::fabs(value) >= kSingleOverflow) return std::nullopt;
    return std::bit_cast<std::uint32_t>(static_cast<float>(value));
}

// `kind` is FieldKind::Real or FieldKind::Angle.
inline std::optional<std::uint32_t> StoredReal(FieldKind kind, long double value) noexcept {
    if (kind == FieldKind::Angle) value = value / -100.0L;
    return ToSingle(value);
}

}  // namespace velmora
