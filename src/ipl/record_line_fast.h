#pragma once

// Instance and car lines read in one pass, each field found and read where
// it stands, without copying the line into fields:
//
//   "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, 0.70711, -1"
//
// The fields are those of the record tables, walked by the same splitting
// rules as the field list. A line is taken only when every field that is
// read is there, none of them is a quoted field with a doubled mark inside,
// each real reads (plain decimals of at most 19 digits by ReadRealFast,
// other fields of up to 64 bytes by ReadReal), each integer reads, and no
// real rounds beyond the largest single. Such a line gives the record that
// RecordLineReader gives. Any other line, including every line that would
// fail, gives nothing and is left to RecordLineReader, which then words the
// failure.

#include <optional>
#include <string_view>

#include "ipl/binary_format.h"

namespace velmora {

template <typename Record>
struct FastLine {
    Record record;
    bool more_fields = false;  // the line has fields beyond those read
};

std::optional<FastLine<TInstRecord>> ReadInstLineFast(std::string_view line) noexcept;
std::optional<FastLine<TCarRecord>> ReadCarLineFast(std::string_view line) noexcept;

}  // namespace velmora
