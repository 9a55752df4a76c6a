#include "options.h"

#include <filesystem>
#include <set>

namespace velmora::cli {

const char* const kUsage =
    "Usage:\n"
    "  velmora-cli to-text [--header] INPUT... [-o OUTPUT | -d DIR]\n"
    "  velmora-cli to-binary INPUT... (-o OUTPUT | -d DIR)\n"
    "  velmora-cli --help\n"
    "\n"
    "to-text    writes the listing of each binary IPL file (every line ending in CR LF);\n"
    "           --header puts the 19 header lines first. One input without -o or -d,\n"
    "           or -o -, goes to standard output.\n"
    "to-binary  converts each text IPL file into a binary IPL file.\n"
    "-o OUTPUT  the output file (one input only; \"-\" is standard output).\n"
    "-d DIR     one output per input, with the input's file name, in DIR; DIR must not\n"
    "           be an input's own folder.\n"
    "\n"
    "An input that fails prints \"INPUT: message\" on standard error and writes nothing;\n"
    "the other inputs still convert. Exit status: 0 all converted, 1 any failed,\n"
    "2 usage error.\n";

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& message) { throw UsageError{message}; }

// Comparable form of a path, also for files and folders that do not exist.
fs::path Canonical(const fs::path& path) {
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) result = path;
    result = result.lexically_normal();
    if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
    return result;
}

void CheckFolder(const Options& options) {
    const fs::path folder = Canonical(options.output);
    std::set<std::string> names;
    for (const std::string& input : options.inputs) {
        const fs::path input_path = Canonical(input);
        if (input_path.parent_path() == folder)
            Fail("the output folder " + options.output + " is the folder of the input " + input +
                 "; choose another folder");
        const std::string name = input_path.filename().string();
        if (!names.insert(name).second)
            Fail("two inputs are named " + name + "; their outputs would share one file");
    }
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args, bool stdout_is_terminal) {
    Options options;
    if (args.empty()) Fail("no command given");
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") return options;
    if (command == "to-text")
        options.command = Command::ToText;
    else if (command == "to-binary")
        options.command = Command::ToBinary;
    else
        Fail("unknown command " + command);

    bool have_output = false;
    bool only_inputs = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (only_inputs || arg == "-" || arg.empty() || arg[0] != '-') {
            options.inputs.push_back(arg);
        } else if (arg == "--") {
            only_inputs = true;
        } else if (arg == "--help" || arg == "-h") {
            options.command = Command::Help;
            return options;
        } else if (arg == "--header" && options.command == Command::ToText) {
            options.header = true;
        } else if (arg == "-o" || arg == "-d") {
            if (have_output) Fail("give one -o or -d");
            if (i + 1 >= args.size()) Fail(arg + " needs a name after it");
            have_output = true;
            options.destination = arg == "-o" ? Destination::File : Destination::Folder;
            options.output = args[++i];
            if (options.output.empty()) Fail(arg + " needs a name after it");
        } else {
            Fail("unknown option " + arg);
        }
    }

    if (options.inputs.empty()) Fail("no input given");
    if (options.destination == Destination::File && options.output == "-")
        options.destination = Destination::StandardOutput;

    if (options.command == Command::ToBinary) {
        if (!have_output) Fail("to-binary needs -o OUTPUT or -d DIR");
        // Binary bytes would garble a terminal; a pipe or a redirect is fine.
        if (options.destination == Destination::StandardOutput && stdout_is_terminal)
            Fail("binary output is not written to a terminal; redirect it or use -o FILE");
    }
    if (options.inputs.size() > 1 && options.destination == Destination::File)
        Fail("-o takes one input; use -d DIR for several");
    if (options.inputs.size() > 1 && options.destination == Destination::StandardOutput &&
        !have_output)
        Fail("several inputs need -d DIR, or -o - for standard output");
    if (options.destination == Destination::Folder) CheckFolder(options);
    return options;
}

}  // namespace velmora::cli
