#include "companion.h"

#include <cstdio>
#include <string>

#include <CLI/CLI.hpp>


namespace velmora::cli {

namespace {

void Write(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The usage line of the subcommand that was reached ("Usage: velmora-cli img put ..."),
// which a mistake is shown with.
std::string UsageLine(const CLI::App& app) {
    const std::string help = app.help();
    const std::size_t start = help.find("Usage:");
    if (start == std::string::npos) return "";
    const std::size_t end = help.find('\n', start);
    return help.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start);
}

}  // namespace

void FailUsage(const std::string& message) {
    throw CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

int RunCompanion(const std::vector<std::string>& args, const Streams& streams) {
    CLI::App app("Velmora's command-line companion: binary IPL files, text IPL files and the\n"
                 "IMG archives that hold stream IPLs.",
                 "velmora-cli");
    // CLI11 reads "/name" as an option on Windows unless told not to; there
    // it is a path ("/Mods/map/a_stream0.ipl"). Every subcommand inherits it.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "velmora-cli " VELMORA_VERSION);
    app.require_subcommand(1);
    app.footer("Exit status: 0 all done, 1 anything failed, 2 usage error.\n"
               "Run velmora-cli COMMAND --help for a command's options.");

    int status = 0;
    AddConversionCommands(app, streams, status);
    AddImgCommands(app, streams, status);
    AddCheckCommand(app, streams, status);
    AddEditCommands(app, streams, status);
    AddInteropCommands(app, streams, status);

    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // The help of the subcommand it was asked of.
        Write(streams.out, app.help());
        return 0;
    } catch (const CLI::CallForVersion& e) {
        Write(streams.out, std::string(e.what()) + "\n");
        return 0;
    } catch (const CLI::ParseError& e) {
        Write(streams.err, "velmora-cli: " + std::string(e.what()) + "\n" + UsageLine(app) +
                               "Run with --help for more information.\n");
        return 2;
    }
    return status;
}

}  // namespace velmora::cli
