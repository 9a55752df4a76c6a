#pragma once

// The companion's command groups. main() builds one CLI11 app and lets each
// group add its subcommands; a subcommand's callback does the work and sets
// the exit status (0 all done, 1 anything failed; usage errors are CLI11's,
// with status 2).

#include <cstdio>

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

// to-text, to-binary
void AddConversionCommands(CLI::App& app, const Streams& streams, int& status);
// img list | extract | to-text | put | to-binary
void AddImgCommands(CLI::App& app, const Streams& streams, int& status);
// check
void AddCheckCommand(CLI::App& app, const Streams& streams, int& status);

}  // namespace velmora::cli
