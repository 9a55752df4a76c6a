#pragma once

// Finding the files that a game folder's lists name. The lists write
// Windows paths relative to the game folder, in any letter case
// ("DATA\MAPS\LA\LAN.IDE"); the game runs on a file system that ignores
// case, a modder's copy on Linux often does not. Each component is matched
// on its own, exact first and then ignoring ASCII case, so the path is
// found however the folders were unpacked.
//
//   folder /games/sa holding data/maps/LA/LAn.ide:
//   paths.Find("DATA\\MAPS\\LA\\LAN.IDE")  -> {"/games/sa/data/maps/LA/LAn.ide", "data/maps/LA/LAn.ide"}
//   paths.Find("DATA\\MAPS\\LA\\NONE.IDE")  -> Error kNotInGameFolderMessage
//   paths.Find("DATA\\MAPS\\..\\GTA.DAT")    -> {..., "data/gta.dat"}
//   paths.Find("..\\gta.dat")              -> Error kLeavesGameFolderMessage
//   paths.Find("C:\\gta\\x.ide"), paths.Find("\\x.ide") -> the same: a drive, the root
//
// The messages leave the path out: whoever reports them names it.
//
// Where two names in one folder differ only in case, the exact one wins,
// else the first in byte order, so the choice never depends on the disk.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

inline constexpr const char* kNotInGameFolderMessage = "The game folder holds no such file";
inline constexpr const char* kLeavesGameFolderMessage =
    "The path leads out of the game folder, where nothing is read";

struct GamePath {
    std::string full;      // the file's full path, for opening it (UTF-8)
    std::string relative;  // from the game folder, "/" between components, as the disk writes them
};

// The files of one game folder. Keeps each folder's listing once read, so
// a list naming hundreds of files in a few folders lists each folder once.
class GameFolderPaths {
public:
    // `folder` as the user gave it (UTF-8).
    explicit GameFolderPaths(std::string folder);

    const std::string& folder() const noexcept { return folder_; }

    // The file a list's path names. Throws Error kLeavesGameFolderMessage
    // (a ".." above the folder, a drive, a path from the root) or kNotInGameFolderMessage (a
    // component that matches nothing).
    GamePath Find(std::string_view windows_path);

private:
    // The entry of `parent` called `name`, ignoring case; empty when none.
    std::string Match(const std::filesystem::path& parent, std::string_view name);

    std::string folder_;
    std::filesystem::path root_;
    // Folder -> the names in it, sorted, for the lookups that ignore case.
    std::map<std::filesystem::path, std::vector<std::string>> listings_;
};

// The file called `name` in `folder` (both UTF-8) by the same rule: the
// exact name, else the first in byte order that matches ignoring case; its
// full path. Nothing when the folder holds no such file or cannot be listed.
//   FindInFolder("/mods", "LAE2.ipl"), the folder holding lae2.IPL and lae2.ipl
//     -> "/mods/lae2.IPL" (byte order: 'I' comes before 'i')
std::optional<std::string> FindInFolder(const std::string& folder, std::string_view name);

}  // namespace velmora
