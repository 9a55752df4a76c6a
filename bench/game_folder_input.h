#pragma once

// The game-sized folder the game-folder benchmarks share, made in code:
// data/default.dat and data/gta.dat with backslash paths in upper case over
// folders in mixed case; 70 IDE files of 200 objs lines (14,000 models,
// half of them LOD models); 250 text IPLs of 120 instances (the first 100
// LOD models); models/gta3.img of 1 GiB and 16,000 entries, 300 of them
// stream IPLs of 900 instances whose first 100 link to LODs of their text
// IPL standing where they stand (about 300,000 instances in all), and a
// small models/gta_int.img. It checks clean with the limits that a limit
// adjuster gives such a map (kGameFolderLimits). About 1 GiB of disk.

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::bench {

inline constexpr int kGameIdeFiles = 70;
inline constexpr int kGameObjsPerIde = 200;
inline constexpr int kGameTextIpls = 250;
inline constexpr int kGameTextInstances = 120;
inline constexpr int kGameLodLinesPerText = 100;
inline constexpr int kGameStreamIpls = 300;
inline constexpr int kGameStreamInstances = 900;
inline constexpr int kGameArchiveEntries = 16000;

// "--limit", "inst-ipls=300", "--limit", "ipl-slots=600"
extern const std::vector<std::string> kGameFolderLimits;

// Text IPL t's place in the folder ("data/maps/Area2/Sect1.ipl").
std::string GameTextPath(int t);
// The model ID of text IPL t's instance k, and where it stands (z 12.5).
int GameTextModel(int t, int k);
float GameTextX(int t, int k);
float GameTextY(int t, int k);

void WriteGameFolder(const std::filesystem::path& folder);

}  // namespace velmora::bench
