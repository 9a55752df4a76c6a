#pragma once

// img put's work apart from its command line (img_commands.cpp), for the
// archive model's test and fuzz target to run on archives they make.

#include <string>
#include <vector>

#include "commands.h"

namespace velmora::cli {

struct ImgOptions {
    std::string archive;
    std::vector<std::string> names;  // entries to read, or files to put in
    bool header = false;
    bool exact = false;    // to-text: reals that read back to the same single
    bool summary = false;  // list: the archive as a whole
    bool as_game = false;  // to-binary: text IPLs read as the game reads them
    Destination destination = Destination::Folder;
    std::string output;  // the folder, or the file (StandardOutput: "-")
    std::string game_folder;  // to-text --game: model names from this folder's IDE files
};

// Every input goes in, or the archive keeps every byte. Returns the exit
// status: 0 all done, 1 anything failed.
int RunImgPut(const ImgOptions& options, const Streams& streams);

}  // namespace velmora::cli
