#pragma once

// A game folder as the check sees it: every file the lists name, read by io
// (game-front) and handed over in memory, in the order ListGameFiles gives.
// Nothing here touches a file.
//
// Who fills what:
//   - `lists`: default.dat and gta.dat, read whole (or their failure);
//     `list_findings`: what ListGameFiles found in them.
//   - `files`: one per ListGameFiles entry of kind Ide, TextIpl or Archive, in
//     that order (entries of kind Other need only be found: one that is
//     missing goes in with its failure, one that is there may be left out).
//   - a FILE given on the command line stands in for the folder's file or
//     archive entry of the same name: io puts its bytes (and its own place)
//     where the folder's would go; the check cannot tell them apart.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "check/finding.h"
#include "game/dat_list.h"
#include "img/directory.h"

namespace velmora::game {

// An archive entry named "*.ipl", ignoring case.
struct ArchiveIpl {
    std::size_t entry = 0;               // index into FolderFile::entries
    std::string place;                   // as findings name it: img::EntryPlace(archive place, entry name)
    std::span<const std::uint8_t> bytes; // the entry's bytes (whole sectors), or those of a FILE given instead
    std::string failure;                 // why it could not be read; empty when read
};

struct FolderFile {
    ListedFile listed;                   // as ListGameFiles gave it
    std::string place;                   // as findings name it: the path found, relative to
                                         // the folder ("data/maps/la/lan.ide"), or the FILE given
    std::string failure;                 // missing or unreadable: the message io shows; the check
                                         // reports it at the list's line and checks the rest
    // Ide and TextIpl: the whole file.
    std::span<const std::uint8_t> bytes;
    // Archive: its size, its directory as img::ReadDirectory gives it (with
    // each entry's problem), and every entry named "*.ipl" that has no
    // problem, read whole (the check decides which are binary by "bnry").
    std::uint64_t archive_size = 0;
    std::vector<img::Entry> entries;
    std::vector<ArchiveIpl> ipls;
};

struct GameFolder {
    std::vector<DatText> lists;  // default.dat, then gta.dat
    // What ListGameFiles said of the lists when the files were listed, so
    // nobody reads the lists a second time.
    std::vector<check::Finding> list_findings;
    std::vector<FolderFile> files;
};

}  // namespace velmora::game
