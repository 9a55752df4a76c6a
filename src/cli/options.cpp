/*
 * Builds the command line of the two conversions, parses it and turns it into an Options that has
 * passed the cross-option checks. CLI11 fills a Given per subcommand; once parsing ends, the
 * chosen subcommand's callback runs Check on it and then hands the Options to `run`. The checks
 * fail by throwing CLI11's own error type, so they leave `parse` the same way as a syntax error
 * does, and ParseOptions turns both into UsageError.
 */
#include "options.h"

#include "io/same_file.h"
#include "io/utf8_path.h"

#include <filesystem>
#include <memory>
#include <utility>

#include <CLI/CLI.hpp>

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// The exit code as second argument keeps the message as it stands; CLI11's form with two strings
// would put a name and a colon before it.
[[noreturn]] void Fail(const std::string& message) {
    throw CLI::ValidationError(message, CLI::ExitCodes::ValidationError);
}

// Comparable form of a path, also for files and folders that do not exist.
fs::path Canonical(const fs::path& path) {
    // The error code overloads keep a path the system cannot resolve from throwing; the path as
    // given is then compared instead.
    std::error_code ec;
    fs::path result = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec) result = path;
    result = result.lexically_normal();
    // "maps/" ends in an empty filename, while the parent of "maps/a.ipl" has no trailing slash.
    // Dropping the slash here lets the two compare equal.
    if (!result.has_filename() && result.has_parent_path()) result = result.parent_path();
    return result;
}

// Needs the Folder destination, where `output` is the folder. Outputs keep only the input's file
// name, so "a/s.ipl" and "b/s.ipl" with -d out would both become "out/s.ipl".
void CheckFolder(const Options& options) {
    const fs::path folder = Canonical(PathFromUtf8(options.output));
    std::vector<std::string> names;
    for (const std::string& input : options.inputs) {
        const fs::path input_path = Canonical(PathFromUtf8(input));
        if (input_path.parent_path() == folder)
            Fail("the output folder " + options.output + " is the folder of the input " + input +
                 "; choose another folder");
        // As the folder's file system compares names: on Windows
        // "s_stream0.ipl" and "S_STREAM0.IPL" are one file.
        const std::string name = Utf8FromPath(input_path.filename());
        for (const std::string& earlier : names)
            if (IsSameFileName(earlier, name))
                Fail("two inputs are named " + name + "; their outputs would share one file");
        // Added only after the loop above, so a name is not compared with itself.
        names.push_back(name);
    }
}

// The file each input's output goes to.
std::vector<std::string> OutputFiles(const Options& options) {
    // Stays empty for standard output, which leaves CheckOutputsAreNoInputs nothing to compare.
    std::vector<std::string> outputs;
    if (options.destination == Destination::File) outputs.push_back(options.output);
    if (options.destination == Destination::Folder)
        for (const std::string& input : options.inputs)
            outputs.push_back(Utf8FromPath(PathFromUtf8(options.output) / PathFromUtf8(input).filename()));
    return outputs;
}

// Replacing an input would lose the very file being converted. Asked of the
// system, so a name in another case, a link or ".." is seen too.
void CheckOutputsAreNoInputs(const Options& options) {
    for (const std::string& output : OutputFiles(options))
        for (const std::string& input : options.inputs)
            // The names as the conversion opens them.
            if (IsSameFile(FullPath(output), FullPath(input))) Fail(kOutputIsInputMessage);
}

// What CLI11 read, before the checks turn it into Options.
struct Given {
    Options options;
    std::string file;
    std::string folder;
};

// Completes `given.options` in place. The destination has to be set before the checks below, since
// they and OutputFiles go by it.
void Check(Given& given, CLI::App& command, bool stdout_is_terminal) {
    Options& options = given.options;
    // Counting occurrences tells an option given with an empty name from one not given at all; the
    // strings are empty in both cases.
    const bool to_file = command.count("-o") > 0;
    const bool to_folder = command.count("-d") > 0;
    if ((to_file && given.file.empty()) || (to_folder && given.folder.empty()))
        Fail(std::string(to_file ? "-o" : "-d") + " needs a name after it");
    // "-o -" counts as `to_file` but goes to standard output, so "-o out.txt" gives File, while
    // "-o -" and no option at all both give StandardOutput.
    options.destination = to_folder ? Destination::Folder
                          : to_file && given.file != "-" ? Destination::File
                                                          : Destination::StandardOutput;
    // Holds "-" or nothing when the destination is standard output, so read it only together with
    // `destination`.
    options.output = to_folder ? given.folder : given.file;

    // Standard output must be asked for with "-o -" here, whereas to-text falls back to it.
    if (options.command == Command::ToBinary) {
        if (!to_file && !to_folder) Fail("to-binary needs -o OUTPUT or -d DIR");
        // Binary bytes would garble a terminal; a pipe or a redirect is fine.
        if (options.destination == Destination::StandardOutput && stdout_is_terminal)
            Fail("binary output is not written to a terminal; redirect it or use -o FILE");
    }
    if (options.inputs.size() > 1 && options.destination == Destination::File)
        Fail("-o takes one input; use -d DIR for several");
    // Only to-text can fail here, as to-binary without -o and -d has already failed above. With
    // "-o -" several inputs are accepted and share the stream.
    if (options.inputs.size() > 1 && options.destination == Destination::StandardOutput && !to_file)
        Fail("several inputs need -d DIR, or -o - for standard output");
    if (options.destination == Destination::Folder) CheckFolder(options);
    // Still needed after CheckFolder, which compares paths and names: a file in the output folder
    // may be a link to an input.
    CheckOutputsAreNoInputs(options);
}

void AddConversion(CLI::App& app, Command which, bool stdout_is_terminal,
                   std::function<void(const Options&)> run) {
    const bool to_text = which == Command::ToText;
    CLI::App* command = app.add_subcommand(
        to_text ? "to-text" : "to-binary",
        to_text ? "Write the listing of each binary IPL file, every line ending in CR LF"
                : "Convert each text IPL file into a binary IPL file");
    // CLI11 keeps references to these fields and writes them during parsing, after this function
    // has returned. The callback's copy of the pointer keeps them alive, and each subcommand has
    // its own Given.
    auto given = std::make_shared<Given>();
    given->options.command = which;
    if (to_text) {
        command->add_flag("--header", given->options.header, "Put the 19 header lines first");
        command->add_flag("--exact", given->options.exact,
                          "Write each real with the fewest decimals that read back to the same value "
                          "(at least 5, 2 for a car angle), so the text converts back to the same bytes");
    } else {
        command->add_flag("--as-game", given->options.as_game,
                          "Read each text IPL as the game does: sections in any case and order, "
                          "sections other than inst and cars skipped, comments and blank lines skipped");
    }
    command->add_option("INPUT", given->options.inputs,
                        to_text ? "Binary IPL files" : "Text IPL files")
        ->required();
    CLI::Option* file = command->add_option(
        "-o", given->file, to_text ? "The output file (one input only; - is standard output)"
                                   : "The output file (one input only)");
    CLI::Option* folder = command->add_option(
        "-d", given->folder, "One output per input, with the input's file name, in DIR; "
                             "not an input's own folder");
    file->type_name("OUTPUT");
    folder->type_name("DIR");
    // CLI11 refuses -o together with -d, so Check can assume that at most one of them was given.
    file->excludes(folder);
    if (to_text)
        command->add_option("--game", given->options.game_folder,
                            "Name each instance's model as the IDE files of this game folder do")
            ->type_name("DIR");
    command->footer(
        to_text ? "One input without -o or -d goes to standard output. An input that fails prints\n"
                  "\"INPUT: message\" on standard error and writes nothing; the others still convert."
                : "An input that fails prints \"INPUT: message\" on standard error and writes\n"
                  "nothing; the others still convert.");
    // Runs inside `parse`, after the subcommand's options have been read. The raw `command`
    // pointer stays valid because the app owns both the subcommand and this callback.
    command->callback([given, command, stdout_is_terminal, run = std::move(run)] {
        Check(*given, *command, stdout_is_terminal);
        run(given->options);
    });
}

}  // namespace

void UsePathsNotWindowsOptions(CLI::App& app) { app.allow_windows_style_options(false); }

void AddConversionOptions(CLI::App& app, bool stdout_is_terminal,
                          std::function<void(const Options&)> run) {
    AddConversion(app, Command::ToText, stdout_is_terminal, run);
    AddConversion(app, Command::ToBinary, stdout_is_terminal, run);
}

// Help returns a default Options, whose command is Help; otherwise the result is what the chosen
// subcommand's callback copied into `parsed`.
Options ParseOptions(const std::vector<std::string>& args, bool stdout_is_terminal) {
    CLI::App app("", "velmora-cli");
    UsePathsNotWindowsOptions(app);
    // Without this, a command line naming no subcommand would parse cleanly, run no callback and
    // come back looking like a request for help.
    app.require_subcommand(1);
    Options parsed;
    AddConversionOptions(app, stdout_is_terminal, [&parsed](const Options& options) { parsed = options; });
    // CLI11's `parse` for a vector takes arguments from the back, so they must be in reverse:
    // "to-text a.ipl" is passed as "a.ipl", "to-text".
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first or --help would end as
        // a UsageError.
        return Options{};
    } catch (const CLI::ParseError& e) {
        throw UsageError{e.what()};
    }
    return parsed;
}

}  // namespace velmora::cli
