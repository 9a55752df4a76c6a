#include "console.h"

#include <unistd.h>

namespace velmora::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

// Standard output passes bytes through unchanged already, and terminals
// take UTF-8 as it is.
void PrepareStandardStreams() {}

Streams StandardStreams() {
    Streams streams;
    streams.out_is_terminal = isatty(STDOUT_FILENO) != 0;
    streams.err_is_terminal = isatty(STDERR_FILENO) != 0;
    return streams;
}

}  // namespace velmora::cli
