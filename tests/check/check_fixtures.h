#pragma once

// Text and binary IPL files for the check's tests, built byte by byte.

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "check/finding.h"
#include "ipl/bytes.h"

namespace velmora::check {

// So that a failing comparison shows the line a user would see.
inline void PrintTo(const Finding& f, std::ostream* os) {
    *os << (f.is_link ? "link " : "") << f.place;
    if (f.at == FindingAt::Record) *os << ": record " << f.number;
    if (f.at == FindingAt::Line) *os << ": line " << f.number;
    *os << ": " << f.message;
}

}  // namespace velmora::check

namespace velmora::check::testing {

// A binary IPL: "bnry", the 18 header words, 40-byte instance records of
// which only the LOD is set, 48-byte car records of all ones (colours -1
// and the like), then `trailer`.
// Unless set, the header says what the records are, as our writer does.
//   Ipl({-1, 3}, 1).Noii(5).Bytes()
struct BinaryIpl {
    std::vector<std::int32_t> lods;
    int cars = 0;
    std::optional<std::int32_t> noii, nopc, offii, offpc;
    std::string trailer;

    BinaryIpl Noii(std::int32_t v) const { BinaryIpl c = *this; c.noii = v; return c; }
    BinaryIpl Nopc(std::int32_t v) const { BinaryIpl c = *this; c.nopc = v; return c; }
    BinaryIpl Offii(std::int32_t v) const { BinaryIpl c = *this; c.offii = v; return c; }
    BinaryIpl Offpc(std::int32_t v) const { BinaryIpl c = *this; c.offpc = v; return c; }
    BinaryIpl Trailer(std::string v) const { BinaryIpl c = *this; c.trailer = std::move(v); return c; }

    std::string Bytes() const {
        const std::int32_t instances = noii.value_or(static_cast<std::int32_t>(lods.size()));
        const std::uint32_t instance_bytes = 40u * static_cast<std::uint32_t>(instances > 0 ? instances : 0);
        std::string out = "bnry";
        std::uint32_t words[18] = {};
        words[0] = static_cast<std::uint32_t>(instances);
        words[4] = static_cast<std::uint32_t>(nopc.value_or(cars));
        words[6] = static_cast<std::uint32_t>(offii.value_or(76));
        words[14] = offpc ? static_cast<std::uint32_t>(*offpc) : 76u + instance_bytes;
        for (std::uint32_t word : words) AppendLe32(out, word);
        for (std::int32_t lod : lods) {
            out.append(36, '\0');  // position, rotation, model ID, interior
            AppendLe32(out, static_cast<std::uint32_t>(lod));
        }
        out.append(48 * static_cast<std::size_t>(cars), '\xFF');
        return out + trailer;
    }
};

inline BinaryIpl Ipl(std::vector<std::int32_t> lods, int cars = 0) {
    BinaryIpl file;
    file.lods = std::move(lods);
    file.cars = cars;
    return file;
}

// The lines joined with CR LF, as the game's files are.
inline std::string TextFile(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

// An instance line with everything but its ID, model and LOD plain.
inline std::string InstLine(int id, std::string_view model, std::int32_t lod) {
    return std::to_string(id) + ", " + std::string(model) + ", 0, 1.5, -2.25, 30, 0, 0, 0, 1, " +
           std::to_string(lod);
}

using velmora::AsBytes;

}  // namespace velmora::check::testing
