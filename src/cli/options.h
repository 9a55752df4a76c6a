#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

enum class Command { ToText, ToBinary, Help };

// Where the outputs go: standard output, one named file, or a folder that
// gets one file per input with the input's file name.
enum class Destination { StandardOutput, File, Folder };

struct Options {
    Command command = Command::Help;
    bool header = false;
    std::vector<std::string> inputs;
    Destination destination = Destination::StandardOutput;
    std::string output;  // the file or the folder
};

// The arguments after the program's name. Throws UsageError.
Options ParseOptions(const std::vector<std::string>& args, bool stdout_is_terminal);

struct UsageError {
    std::string message;
};

extern const char* const kUsage;

}  // namespace velmora::cli
