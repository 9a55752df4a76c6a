#pragma once

// The instances of a stream IPL's text IPL, which its LODs name by index
// (counted from 0 over the inst sections, in file order), with the places
// the map draws the links to. Read with the LOD check's reader, so the map
// counts instances and reads their numbers exactly as the check (and the
// game) does: every line of an inst section is one, whatever it holds.
//
//   "inst"
//   "4012, lod_pier, 0, 10.5, -3, 7, 0, 0, 0, 1, -1"  -> 0: line 2, (10.5, -3)
//   "4013 lod_b 0 x -3 7 0 0 0 1 -1"                  -> 1: line 3, no place
//   "end"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

namespace check {
struct TextIpl;
}

struct LodTarget {
    std::int64_t line = 0;  // counted from 1 among all lines of the text
    std::string id;         // the first two fields, as the line writes them
    std::string model;
    float x = 0, y = 0;
    bool placed = false;    // the line's numbers read, X and Y finite
    friend bool operator==(const LodTarget&, const LodTarget&) = default;
};

std::vector<LodTarget> ReadLodTargets(std::string_view text);

// The same targets of a text IPL already read with the check's reader.
std::vector<LodTarget> LodTargetsOf(const check::TextIpl& ipl);

}  // namespace velmora
