#pragma once

// The options of to-text and to-binary, read by CLI11. The checks that
// CLI11 cannot express (-o with several inputs, -d being an input's own
// folder, two inputs of one name, an output that is an input itself, binary
// bytes to a terminal) are usage errors too.

#include <functional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace velmora::cli {

enum class Command { ToText, ToBinary, Help };

// Where the outputs go: standard output, one named file, or a folder that
// gets one file per input with the input's file name.
enum class Destination { StandardOutput, File, Folder };

struct Options {
    Command command = Command::Help;
    bool header = false;
    bool exact = false;    // to-text: reals that read back to the same single
    bool as_game = false;  // to-binary: text IPLs read as the game reads them
    std::vector<std::string> inputs;
    Destination destination = Destination::StandardOutput;
    std::string output;  // the file or the folder
    std::string game_folder;  // to-text --game: model names from this folder's IDE files
};

// CLI11 reads "/name" as an option on Windows unless told not to; there it
// is a path ("/Mods/map/a_stream0.ipl"). Called on the app before any
// subcommand is added, which each subcommand then inherits.
void UsePathsNotWindowsOptions(CLI::App& app);

// Adds the subcommands to-text and to-binary to `app`. When one of them is
// chosen and its options pass every check, `run` gets them; a failed check
// throws CLI::ValidationError with the reason.
void AddConversionOptions(CLI::App& app, bool stdout_is_terminal,
                          std::function<void(const Options&)> run);

// The arguments after the program's name, read as the companion reads them
// (Command::Help for --help). Throws UsageError with CLI11's message or the
// check's reason.
Options ParseOptions(const std::vector<std::string>& args, bool stdout_is_terminal);

struct UsageError {
    std::string message;
};

}  // namespace velmora::cli
