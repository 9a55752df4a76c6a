#pragma once

// The lines of the listing for one record:
//   "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1"
//   "100.00000, -200.50000, 10.00000, -90.00, 400, -1, -1, 0, 0, 0, -1, -1"

#include <cstdint>
#include <string>

#include "ipl/binary_format.h"

namespace velmora {

// Exponent bits all ones, quiet bit clear, fraction not zero.
bool IsSignallingNaN(std::uint32_t bits) noexcept;

// The caller makes sure no real field holds a signalling NaN.
void AppendInstLine(std::string& out, const TInstRecord& record);
void AppendCarLine(std::string& out, const TCarRecord& record);

}  // namespace velmora
