#pragma once

// Appends to `out` what a writer puts into a buffer of `room` bytes; the
// writer returns where it stopped, as the Write* functions of records and
// lines do.
//   AppendWritten<kInstRecordSize>(out, [&](char* at) { return WriteInstRecord(at, r); });

#include <cstddef>
#include <string>

namespace velmora {

template <std::size_t room, typename Write>
void AppendWritten(std::string& out, Write write) {
    char bytes[room];
    out.append(bytes, static_cast<std::size_t>(write(bytes) - bytes));
}

}  // namespace velmora
