#pragma once

// What a conversion from text notices on a line that still converts: the
// line has more fields than the record reads. The rest of the line is
// ignored; but a decimal comma ("1234,5") splits a real into two fields and
// shifts every field behind it, so the user is told.

#include <cstddef>
#include <cstdint>
#include <functional>

namespace velmora {

struct ExtraFields {
    std::int64_t line = 0;    // counted from 1 among all lines of the text
    std::size_t fields = 0;   // the line's fields, all of them
    std::size_t read = 0;     // the fields a record reads: 11 for an instance, 12 for a car
};

// Called once for each such line, in line order; empty: nobody listens.
using ExtraFieldsNote = std::function<void(const ExtraFields&)>;

}  // namespace velmora
