#pragma once

// The listing's reals for `to-text --exact`: the fewest decimals that read
// back to the same single, so that an untouched file converts back to the
// same bytes. Where the listing's own text (5 decimals, 2 for a car angle)
// already reads back, it is that text; otherwise more decimals, as the exact
// decimal expansion rounded half away from zero, up to 18; a value whose 18
// decimals do not bring it back (tiny), or of 2^59 and above, is written in
// exponent form (d.dddE-xxxx) with the fewest significant digits. "Reads back" is the conversion's
// own reading of a field ("." made ",", read in extended precision, an angle
// divided by -100, rounded to a single).
//
//   0x3F800000 (1.0)              -> "1.00000"
//   0x3DCCCCCD (0.1)              -> "0.10000"        (reads back: 5 decimals)
//   0x3F3504F3 (0.70710677)       -> "0.70710677"
//   0x00000001 (2^-149)           -> "1E-0045"
//   0x7F7FFFFF (largest single)   -> "3.4028235E+0038"
//   angle 0x3F666666 (0.9)        -> "-90.00"
//
// NaNs and infinities have no text that reads back; they keep the
// listing's text (" Nan", "+Inf").

#include <cstdint>
#include <string_view>

#include "ipl/record_table.h"

namespace velmora {

// Room at `at` for kMaxListingRealLength bytes (ipl/number_format.h).
char* WriteExactSingle(char* at, std::uint32_t bits) noexcept;
char* WriteExactAngle(char* at, std::uint32_t bits) noexcept;

// Whether `text` (one field's text, as a line holds it) is read back by the
// conversion as `bits`, for a field of `kind` (Real or Angle).
bool ReadsBackTo(std::string_view text, FieldKind kind, std::uint32_t bits) noexcept;

// The fixed text with `decimals` decimals (0 to 18) of the value (Real) or
// the value × -100 (Angle), exact decimal expansion rounded half away from
// zero; for finite values below 2^59 (positions) or 2^53 (angles) only,
// where the exact texts above choose from.
char* WriteFixedDecimals(char* at, std::uint32_t bits, FieldKind kind, int decimals) noexcept;

// The exponent form with `digits` (1 to 17) significant digits of the
// finite value (Real) or the value × -100 (Angle): "1.4E-0045".
char* WriteExponentDigits(char* at, std::uint32_t bits, FieldKind kind, int digits) noexcept;

// Whether WriteFixedDecimals takes `bits` for `kind`.
bool FixedDecimalsCover(std::uint32_t bits, FieldKind kind) noexcept;

}  // namespace velmora
