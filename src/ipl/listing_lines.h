#pragma once

// The lines of the listing for one record, field by field as the record
// tables say:
//   "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1"
//   "100.00000, -200.50000, 10.00000, -90.00, 400, -1, -1, 0, 0, 0, -1, -1"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ipl/binary_format.h"
#include "ipl/number_format.h"

namespace velmora {

// Exponent bits all ones, quiet bit clear, fraction not zero.
constexpr bool IsSignallingNaN(std::uint32_t bits) noexcept {
    const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
    return magnitude > 0x7F800000u && magnitude < 0x7FC00000u;
}

// Room that any record line needs: twelve fields and their separators.
inline constexpr std::size_t kMaxRecordLineLength = 12 * (kMaxListingRealLength + 2);

// The line written at `at` (room for kMaxRecordLineLength bytes), returning
// its end. The caller makes sure no real field holds a signalling NaN.
char* WriteInstLine(char* at, const TInstRecord& record) noexcept;
char* WriteCarLine(char* at, const TCarRecord& record) noexcept;

// The same lines with a model name in an instance line's field 1 instead of
// "dummy" (room for kMaxRecordLineLength bytes and the name), and, when
// `exact_reals`, reals that read back to the same single (ipl/exact_real.h).
char* WriteInstLine(char* at, const TInstRecord& record, std::string_view model_name,
                    bool exact_reals) noexcept;
char* WriteCarLine(char* at, const TCarRecord& record, bool exact_reals) noexcept;

void AppendInstLine(std::string& out, const TInstRecord& record);
void AppendCarLine(std::string& out, const TCarRecord& record);

}  // namespace velmora
