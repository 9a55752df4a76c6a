#pragma once

// The companion's command groups, one file each. RunCompanion builds one
// CLI11 app and lets each group add its subcommands; a subcommand's callback
// does the work and sets the exit status (0 all done, 1 anything failed;
// usage errors are CLI11's, with status 2).

#include <cstdio>
#include <string>

namespace CLI {
class App;
}

namespace velmora::cli {

// Where a command writes; tests pass their own.
struct Streams {
    std::FILE* out = stdout;
    std::FILE* err = stderr;
    bool out_is_terminal = false;  // binary bytes are never written to a terminal
    bool err_is_terminal = false;  // long work shows a progress line there
};

// Where the outputs go: standard output, one named file, or a folder that
// gets one file per input (or entry) with its file name.
enum class Destination { StandardOutput, File, Folder };

// to-text, to-binary (conversion_commands.cpp)
void AddConversionCommands(CLI::App& app, const Streams& streams, int& status);
// img list | extract | to-text | put | to-binary (img_commands.cpp)
void AddImgCommands(CLI::App& app, const Streams& streams, int& status);
// check (check_command.cpp)
void AddCheckCommand(CLI::App& app, const Streams& streams, int& status);
// remove | move | fix-lods (edit_commands.cpp)
void AddEditCommands(CLI::App& app, const Streams& streams, int& status);
// export, import: the multiplayer mods' map scripts (interop_commands.cpp)
void AddInteropCommands(CLI::App& app, const Streams& streams, int& status);

// A usage error for what CLI11 cannot check itself: "velmora-cli: MESSAGE",
// the usage line and status 2, as CLI11's own (CLI::ValidationError).
[[noreturn]] void FailUsage(const std::string& message);

// The desktop's "The output would replace the input itself" in the form of
// the companion's other usage errors.
inline constexpr const char* kOutputIsInputUsage = "the output would replace the input itself";

}  // namespace velmora::cli
