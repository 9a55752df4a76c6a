/*
 * Drops the program's name from the arguments, puts standard output into binary mode on Windows
 * and tells whether it is a terminal.
 */
#include "console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <cstdio>
#else
#include <unistd.h>
#endif

namespace velmora::cli {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    // Needs argc of at least 1: at 0 the range would start past its end.
    return std::vector<std::string>(argv + 1, argv + argc);
}

void PrepareStandardStreams() {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

bool StandardOutputIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) != 0;
#endif
}

}  // namespace velmora::cli
