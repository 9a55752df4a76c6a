#pragma once

// A game folder read from disk as the game reads it, for the loaded folder
// (game/loaded_folder.h) that the check, the names and the map read:
// data/default.dat and data/gta.dat, then every file they name,
// each found ignoring case (io/game_path.h). IDE files and text IPLs are
// read whole; of an archive only its directory and its ".ipl" entries, so a
// 1 GiB archive costs what its stream IPLs weigh. A file that is missing or
// cannot be read goes in with its message, never ends the reading.
//
//   ReadGameFolder("/games/sa", {}, GameFolderPart::Whole)
//     -> lists "data/default.dat", "data/gta.dat"; files "models/gta3.img"
//        (its directory and .ipl entries), "models/gta_int.img",
//        "data/maps/LA/LAn.ide", ... in the game's load order
//   ReadGameFolder("/tmp", ...)           -> Error "This is no game folder: it has no data/gta.dat"
//   ReadGameFolder(dir, {"edit/LAn.ipl"}) -> the folder's lan.ipl replaced by edit/LAn.ipl,
//                                           its place "edit/LAn.ipl"
//
// Places (what findings name) are paths from the game folder with "/"
// between components, as the disk writes them ("data/maps/LA/LAn.ide"),
// archive entries "models/gta3.img/lae2_stream3.ipl"; a stand-in keeps the
// name it was given.

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "game/folder.h"
#include "io/work_progress.h"

namespace velmora {

inline constexpr const char* kNoGameFolderMessage = "This is no game folder: it has no data/gta.dat";
inline constexpr const char* kStandInMatchesNothingMessage =
    "The game folder has no file or archive entry of this name: the game never reads it";

// What to read: everything the check needs, or only the lists and the IDE
// files that the model names come from.
enum class GameFolderPart { Whole, ModelsOnly };

// A file given to stand in for the folder's file or archive entry of the
// same name (ignoring case): the modder's edited copy, checked against the
// rest of the folder before it goes in. An IMG archive stands in for the
// folder's archive of its name.
struct StandIn {
    std::string place;  // as given, as findings name it
    std::string name;   // its file name, which is matched
    bool archive = false;  // an IMG archive, read where it lies like the folder's own
    std::string bytes;     // any other file, whole
    bool used = false;  // stood in for at least one file or entry
};

class LoadedGameFolder {
public:
    // The folder for the core, whose spans point into this object.
    const game::GameFolder& folder() const noexcept { return folder_; }
    // The stand-ins as given; `used` says which matched.
    const std::vector<StandIn>& stand_ins() const noexcept { return stand_ins_; }

private:
    friend std::unique_ptr<LoadedGameFolder> ReadGameFolder(const std::string&, std::vector<StandIn>,
                                                            GameFolderPart, const WorkProgress&);
    // Bytes the spans point into; a deque keeps each where it is.
    std::span<const std::uint8_t> Keep(std::string bytes);
    // The directory of the archive found at `found` (or of the archive given
    // to stand in for it) and its .ipl entries, into `file`. Throws Error
    // when the archive cannot be opened or its directory cannot be read.
    void ReadArchive(game::FolderFile& file, const std::string& found);

    game::GameFolder folder_;
    std::vector<StandIn> stand_ins_;
    std::deque<std::string> kept_;
};

// Reads the folder (UTF-8 path). Throws Error kNoGameFolderMessage when it
// has no data/gta.dat (a folder that is none, a missing folder); every other
// failure is kept with its file.
// `progress`, when given, hears before each file the lists name how many of
// them are read, and once at the end (files, not bytes: most are small, the
// archives are read only by their directories); when it answers false the
// reading stops by throwing Cancelled.
std::unique_ptr<LoadedGameFolder> ReadGameFolder(const std::string& folder, std::vector<StandIn> stand_ins,
                                                 GameFolderPart part, const WorkProgress& progress = {});

// Reads a file given to stand in: an IMG archive (by its magic) only as far
// as to know it is one, any other file whole. Throws Error as InputFile and
// ReadWholeFile do.
StandIn ReadStandIn(const std::string& path);

}  // namespace velmora
