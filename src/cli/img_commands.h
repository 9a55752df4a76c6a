#pragma once

// The img subcommands' work, apart from their command line (img_commands.cpp).
// Messages: "ARCHIVE: message" for the archive, "ARCHIVE/NAME: message" for
// an entry, "INPUT: message" for an input file; the full-stop rule as
// everywhere. Each returns the exit status: 0 all done, 1 anything failed.

#include <string>
#include <vector>

#include "commands.h"
#include "options.h"

namespace velmora::cli {

struct ImgOptions {
    std::string archive;
    std::vector<std::string> names;  // entries to read, or files to put in
    bool header = false;
    bool exact = false;    // to-text: reals that read back to the same single
    bool as_game = false;  // to-binary: text IPLs read as the game reads them
    Destination destination = Destination::Folder;
    std::string output;  // the folder, or the file (StandardOutput: "-")
    std::string game_folder;  // to-text --game: model names from this folder's IDE files
};

// One line per entry in directory order: name, offset and size in bytes,
// and for a binary IPL its header's noii and nopc, separated by tabs.
int RunImgList(const ImgOptions& options, const Streams& streams);
// The named entries (all when none is named) as their bytes, into the folder.
int RunImgExtract(const ImgOptions& options, const Streams& streams);
// The listing of the named entries (all binary IPLs when none is named).
int RunImgToText(const ImgOptions& options, const Streams& streams);
// Every input goes in, or the archive keeps every byte.
int RunImgPut(const ImgOptions& options, const Streams& streams);
// Each text IPL converted, then as RunImgPut.
int RunImgToBinary(const ImgOptions& options, const Streams& streams);

}  // namespace velmora::cli
