#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

#include "options.h"
#include "run_conversions.h"

int main(int argc, char** argv) {
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // CR LF and binary bytes go out as they are
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    velmora::cli::Options options;
    try {
        options = velmora::cli::ParseOptions(args, isatty(fileno(stdout)) != 0);
    } catch (const velmora::cli::UsageError& e) {
        std::fprintf(stderr, "velmora-cli: %s\n\n%s", e.message.c_str(), velmora::cli::kUsage);
        return 2;
    }
    if (options.command == velmora::cli::Command::Help) {
        std::fputs(velmora::cli::kUsage, stdout);
        return 0;
    }
    return velmora::cli::RunConversions(options, stdout, stderr);
}
