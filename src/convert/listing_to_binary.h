#pragma once

// Text IPL lines -> the bytes of a binary IPL file.

#include <cstdint>
#include <optional>
#include <string>

#include "lines.h"

namespace velmora {

// Reals are read with "," as the decimal separator, after every "." of a
// real field was turned into ",", whatever the user's locale says.
inline constexpr char kListingDecimalSeparator = ',';

inline constexpr const char* kNoSectionsMessage = "Error on compiling";

// Line numbers of the last "inst", of the last "end" before the first
// "cars", of the last "cars" and of the last "end" after it.
struct TSectionMarks {
    std::optional<std::int32_t> InstLine;
    std::optional<std::int32_t> InstEnd;
    std::optional<std::int32_t> CarsLine;
    std::optional<std::int32_t> CarsEnd;
};

TSectionMarks FindSections(const Lines& lines);

// Throws Error with kind NoSections ("Error on compiling") when a marker is
// missing or the markers stand out of order, and Error with kind Failure
// for a line that cannot be converted.
std::string ListingToBinary(const Lines& lines);

}  // namespace velmora
