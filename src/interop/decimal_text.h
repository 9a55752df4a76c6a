#pragma once

// Numbers as the multiplayer scripts want them: plain decimals, never an
// exponent, with the fewest digits that read back to the same single.
//
//   PlainDecimal(1.5f)        -> "1.5"
//   PlainDecimal(0.1f)        -> "0.1"
//   PlainDecimal(-0.0f)       -> "-0"
//   PlainDecimal(1e-7f)       -> "0.0000001"
//   PlainDecimal(3e10f)       -> "30000000000"
//   ReadDecimal("Float:-1.25") -> -1.25     (a Pawn tag before the number)
//   ReadDecimal(" 7 ")        -> 7
//   ReadDecimal("1.5e2")      -> 150
//   ReadDecimal("x") / ("")   -> nothing

#include <optional>
#include <string>
#include <string_view>

namespace velmora::interop {

// A finite single; NaNs and infinities are for the caller to refuse.
std::string PlainDecimal(float value);

// A number field of a script: blanks around it, a "Float:" tag before it,
// "." as the decimal point. Read in extended precision and rounded once to
// a single; nothing when it is no number or beyond the largest single.
std::optional<float> ReadDecimal(std::string_view field) noexcept;

// A whole number field ("-1", " 1337 "), within 32 bits.
std::optional<long long> ReadWhole(std::string_view field) noexcept;

// The field without blanks at its ends.
std::string_view Trimmed(std::string_view field) noexcept;

}  // namespace velmora::interop
