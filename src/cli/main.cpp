#include <cstdio>
#include <string>
#include <vector>

#include "console.h"
#include "options.h"
#include "run_conversions.h"

int main(int argc, char** argv) {
    velmora::cli::PrepareStandardStreams();
    const std::vector<std::string> args = velmora::cli::CommandLineArguments(argc, argv);
    velmora::cli::Options options;
    try {
        options = velmora::cli::ParseOptions(args, velmora::cli::StandardOutputIsTerminal());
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
