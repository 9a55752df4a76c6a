#pragma once

// The small files of a test's game folder: text written line by line with
// CR LF, as the game's own files are, and stream IPLs of a few records.
//
//   Text({"inst", "4012, pier, 0, 10, 0, 0, 0, 0, 0, 1, -1", "end"})
//   StreamIpl({{4013, 10.0f, 0}})   // one record at x 10 whose LOD is line 0

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "support/ipl_file.h"

namespace velmora::testing {

inline std::string Text(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view line : lines) out.append(line).append("\r\n");
    return out;
}

// A stream instance record: model, x, LOD; the rest at rest (y, z 0, no turn).
struct StreamRecord {
    std::uint32_t model;
    float x;
    std::int32_t lod;
};

inline std::string StreamIpl(std::initializer_list<StreamRecord> records) {
    std::vector<TInstRecord> insts;
    for (const StreamRecord& r : records)
        insts.push_back({Bits(r.x), Bits(0), Bits(0), Bits(0), Bits(0), Bits(0), Bits(1), r.model, 0,
                         static_cast<std::uint32_t>(r.lod)});
    return WellFormed(insts, {}).ByteString();
}

// The lists of a one-area game, for a test folder of Add(path, bytes):
// gta.dat names LAn.ide and LAn.ipl; the IDE holds lan_a (4000) and its LOD
// lodlan_a (4900). The test adds LAn.ipl (and any stream IPLs) itself.
template <class Folder>
void AddLaNorthLists(Folder& game) {
    game.Add("data/default.dat", "");
    game.Add("data/gta.dat", Text({"IDE DATA\\MAPS\\LA\\LAN.IDE", "IPL DATA\\MAPS\\LA\\LAN.IPL"}));
    game.Add("data/Maps/LA/LAn.ide", Text({"objs", "4000, lan_a, lan, 100, 0", "4900, lodlan_a, lan, 1000, 0", "end"}));
}

}  // namespace velmora::testing
