#pragma once

// Instance and car lines of the plain shape the listing writes, read in one
// pass without copying a field:
//
//   "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1"
//
// A line is taken only when no field up to the last one read starts with a
// quotation mark, it has every field that is read, each real reads (plain
// decimals of at most 19 digits by ParseRealFast, other fields of up to 64
// bytes by ParseReal), each integer is plain decimal of at most 10 digits
// within range, and no real rounds beyond the largest single. Such a line
// gives the record that the step-by-step conversion gives (split, "." made
// ",", ParseReal, rounded to single). Any other line, including every line
// that would fail, returns false and is left to the step-by-step conversion,
// which then words the failure.

#include <string_view>

#include "ipl/binary_format.h"

namespace velmora {

bool ReadInstLineFast(std::string_view line, TInstRecord& record) noexcept;
bool ReadCarLineFast(std::string_view line, TCarRecord& record) noexcept;

}  // namespace velmora
