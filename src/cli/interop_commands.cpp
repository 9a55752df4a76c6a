// export and import: a map between IPL files and the multiplayer mods' map
// scripts (MTA .map, SA-MP/open.mp Pawn). Each writes one output from all
// its inputs, all or nothing: an input that fails is "INPUT: message" (or
// "INPUT: line N: message") and nothing is written.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "folder_scripts.h"
#include "game_ipls.h"
#include "game_names.h"
#include "img/directory.h"
#include "interop/added_instances.h"
#include "interop/decimal_text.h"
#include "interop/ipl_import.h"
#include "interop/ipl_instances.h"
#include "interop/map_export.h"
#include "interop/script_objects.h"
#include "io/archive_file.h"
#include "io/file_bytes.h"
#include "io/input_file.h"
#include "io/replacing_file.h"
#include "io/same_file.h"
#include "io/utf8_path.h"
#include "ipl/error.h"
#include "report.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// For a script that reads without error but holds no removal; RemovalSelectionsOrReport counts
// that as a failure.
constexpr const char* kNoRemovalsMessage =
    "No removal in this file (RemoveBuildingForPlayer, removeWorldModel, <removeWorldObject>)";

// For warnings and failures on the error stream. The results of the writes are ignored, so a
// message that can't be written leaves the exit status as it is.
void Print(std::FILE* stream, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

// The text to standard output ("-" or no -o) or to the file, replaced only
// once the new one is whole.
void WriteOutput(const std::string& output, const std::string& text, std::FILE* out) {
    if (output.empty() || output == "-") {
        // The flush is part of the test: buffered text may fail only when it is really written, as
        // on a full disk, and fwrite alone would have reported success.
        if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0)
            throw Error(kStreamWriteErrorMessage);
        return;
    }
    // Commit comes last, so a throw from Write leaves this function before the replacement is
    // asked for.
    ReplacingFile file(FullPath(output));
    file.Write(text);
    file.Commit();
}

// Called from both callbacks before any input is read, so a clash ends the command as a usage
// error. Without a named output file there is nothing to compare.
void CheckOutputIsNoInput(const std::string& output, const std::vector<std::string>& inputs) {
    if (output.empty() || output == "-") return;
    for (const std::string& input : inputs)
        if (IsSameFile(FullPath(output), FullPath(input))) FailUsage(kOutputIsInputMessage);
}

// ---------------------------------------------------------------- export

struct ExportGiven {
    // One of "mta", "pawn" or "streamer"; the option's IsMember check lets nothing else through,
    // and RunExport relies on it.
    std::string format;
    std::string game;
    std::string area;
    // Optional because 0 is a valid interior: "--interior 0" filters, while leaving the option out
    // keeps every interior.
    std::optional<int> interior;
    bool full_rotation = false;
    bool removals = false;
    std::vector<std::string> inputs;
    std::string output;
};

// Reads one number per pass and cuts it off with its comma. "0,0,100,50" gives four corners, the
// last on the pass that finds no comma; "1,2,3" gives three and is a usage error.
interop::Area ParseArea(const std::string& text) {
    std::vector<float> corners;
    std::string_view rest = text;
    while (true) {
        const std::size_t comma = rest.find(',');
        // With no comma left, `comma` is npos and substr takes the whole remainder, which is how
        // the last number is read.
        const std::optional<float> value = interop::ReadDecimal(rest.substr(0, comma));
        if (!value) break;
        corners.push_back(*value);
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    if (corners.size() != 4 || text.find(",,") != std::string::npos)
        FailUsage("--area takes four numbers X1,Y1,X2,Y2, not " + text);
    // Indexing is valid only because the size check above has already turned away anything but
    // four corners.
    return {corners[0], corners[1], corners[2], corners[3]};
}

// A file, or ARCHIVE/ENTRY: an entry of an IMG archive, its name matched
// ignoring case, as img names entries.
interop::IplFile ReadInput(const std::string& input) {
    const fs::path path = PathFromUtf8(input);
    std::error_code ec;
    // A path that exists as it stands is read as a file. Only otherwise, and if its parent is a
    // regular file, is it split: "gta3.img/lae2_stream0.ipl" opens gta3.img and looks for
    // lae2_stream0.ipl. A missing file in a real folder has a directory as parent, so it goes on
    // to FileBytes below. The error_code overloads keep these probes from throwing.
    if (!fs::exists(path, ec) && path.has_parent_path() && fs::is_regular_file(path.parent_path(), ec)) {
        const InputFile archive(FullPath(Utf8FromPath(path.parent_path())));
        const std::vector<img::Entry> entries = ReadArchiveDirectory(archive);
        const std::optional<std::size_t> found = img::FindEntry(entries, Utf8FromPath(path.filename()));
        if (!found) throw Error(img::kNoSuchEntryMessage);
        const std::string bytes = ReadEntry(archive, entries[*found]);
        // The place for messages is the input as typed; the name is the entry's own spelling in
        // the archive, which may differ in case. The span only views `bytes`, which therefore has
        // to live through this call.
        return interop::ReadIplInstances(
            input, entries[*found].name,
            {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    }
    const FileBytes file(FullPath(input));
    return interop::ReadIplInstances(input, Utf8FromPath(path.filename()), file.bytes());
}

// Works in stages, each of which can end the command with 1: the game folder, then all inputs,
// then the script, then the output. The output is touched only in the last one, so an earlier
// failure leaves an existing file as it was.
int RunExport(const ExportGiven& given, const Streams& streams) {
    interop::ExportOptions options;
    // The last branch needs no test of its own, as the option's check leaves only "streamer" for
    // it.
    options.format = given.format == "mta"      ? interop::ScriptFormat::Mta
                     : given.format == "pawn"   ? interop::ScriptFormat::Pawn
                                                : interop::ScriptFormat::Streamer;
    options.rotation = given.full_rotation ? interop::RotationRule::Full : interop::RotationRule::AsDrawn;
    options.removals = given.removals;
    if (!given.area.empty()) options.area = ParseArea(given.area);
    if (given.interior) options.interior = *given.interior;

    std::optional<GameIpls> game;
    // The second argument is true when no input is named, that is, when the folder's own files are
    // what gets exported.
    if (!given.game.empty() && !(game = ReadGameIplsOrReport(given.game, given.inputs.empty(), streams.err)))
        return 1;
    if (game) options.model_names = game->names;

    int status = 0;
    std::vector<interop::IplFile> inputs;
    // A failing input doesn't end the loop, so one run reports every bad input; the status check
    // after it then stops before anything is exported.
    for (const std::string& input : given.inputs) {
        try {
            inputs.push_back(ReadInput(input));
        } catch (...) {
            Report(streams.err, input, std::current_exception());
            status = 1;
        }
    }
    if (status != 0) return status;

    // A named empty vector gives both arms of the conditional below an object to refer to, so the
    // folder's files are bound by reference and not copied.
    const std::vector<interop::IplFile> none;
    const std::vector<interop::IplFile>& folder = game ? game->files : none;
    // The first argument is what gets exported, the second the folder's files that go along with
    // it. Without inputs the folder moves to first place; the callback has made sure that --game
    // was given then.
    const interop::ExportedScript script =
        given.inputs.empty() ? interop::ExportScript(folder, {}, options) : interop::ExportScript(inputs, folder, options);
    // Warnings are printed even when failures follow; a single failure is enough to return before
    // WriteOutput.
    for (const std::string& warning : script.warnings) Print(streams.err, warning);
    for (const std::string& failure : script.failures) Print(streams.err, failure);
    if (!script.failures.empty()) return 1;
    try {
        WriteOutput(given.output, script.text, streams.out);
    } catch (...) {
        Report(streams.err, given.output.empty() ? "-" : given.output, std::current_exception());
        return 1;
    }
    return 0;
}

void AddExport(CLI::App& app, const Streams& streams, int& status) {
    CLI::App* command = app.add_subcommand(
        "export", "Write the instances of IPL files as the objects of a multiplayer map: an MTA .map,\n"
                  "or Pawn lines for SA-MP/open.mp");
    // Shared because the options are bound to these fields and the callback runs during parsing,
    // after this function has returned. The callback's copy of the pointer keeps the fields alive.
    auto given = std::make_shared<ExportGiven>();
    command->add_option("--format", given->format,
                        "mta: a .map file; pawn: CreateObject lines; streamer: CreateDynamicObject lines")
        ->required()
        ->check(CLI::IsMember({"mta", "pawn", "streamer"}));
    // Not marked required, since --game alone is enough; the callback checks that at least one of
    // the two is there.
    command->add_option("INPUT", given->inputs,
                        "Text IPL files, binary IPL files, or ARCHIVE/ENTRY (an entry of an IMG archive)");
    command->add_option("--game", given->game,
                        "The game folder: model names from its IDE files, LODs from its text IPLs; "
                        "without INPUT, every IPL file of the folder is exported")
        ->type_name("DIR");
    command->add_option("--area", given->area, "Only instances with X1 <= x <= X2 and Y1 <= y <= Y2")
        ->type_name("X1,Y1,X2,Y2");
    command->add_option("--interior", given->interior, "Only instances of this interior (area code)")
        ->type_name("N")
        ->check(CLI::Range(0, 255));
    command->add_flag("--full-rotation", given->full_rotation,
                      "The quaternion's own rotation, also where the game draws only the heading "
                      "(a tilt of up to about 5.7 degrees)");
    command->add_flag("--removals", given->removals,
                      "Also remove each exported instance from the world (RemoveBuildingForPlayer, "
                      "<removeWorldObject>)");
    command->add_option("-o", given->output, "The output file (- or none: standard output)")->type_name("OUTPUT");
    command->footer(
        "Rotations are written as the game draws them. An input that fails prints \"INPUT: message\" on\n"
        "standard error and nothing is written.");
    // `status` is captured by reference and must outlive the parse. The usage checks come before
    // RunExport, so a wrong command line reads no input.
    command->callback([given, streams, &status] {
        if (given->inputs.empty() && given->game.empty())
            FailUsage("export needs INPUT files, or --game DIR to export the whole folder");
        CheckOutputIsNoInput(given->output, given->inputs);
        status = RunExport(*given, streams);
    });
}

// ---------------------------------------------------------------- import

struct ImportGiven {
    std::string game;
    std::vector<std::string> inputs;
    // Empty only when --into was given; the callback refuses an import that has neither.
    std::string output;
    std::string into;  // a text IPL of the --game folder, instead of -o
};

// Reads all scripts first, then ends in one of two ways: AddToFolder changes an IPL in the game
// folder (--into), or a new text IPL is written (-o). One failing script stops both.
int RunImport(const ImportGiven& given, const Streams& streams) {
    std::optional<std::vector<std::string>> names;
    // Model names are read here only for the -o way; with --into the game folder itself is handed
    // to AddToFolder.
    if (given.into.empty() && !given.game.empty() && !(names = ReadModelNamesOrReport(given.game, streams.err)))
        return 1;
    int status = 0;
    std::vector<interop::ScriptFile> files;
    for (const std::string& input : given.inputs) {
        try {
            const FileBytes file(FullPath(input));
            files.push_back({input, interop::ReadScript(file.text())});
            const interop::ScriptContents& contents = files.back().contents;
            // Removals are understood but not imported, so they count as skipped too: 3 skipped
            // lines and 2 removals print "5 other lines skipped".
            const std::int64_t skipped = contents.skipped + static_cast<std::int64_t>(contents.removals.size());
            const char* what = interop::LooksLikeMap(file.text()) ? " other element" : " other line";
            if (skipped > 0)
                Print(streams.err, input + ": " + std::to_string(skipped) + what + (skipped == 1 ? " skipped" : "s skipped"));
        } catch (...) {
            Report(streams.err, input, std::current_exception());
            status = 1;
        }
    }
    if (status != 0) return status;
    if (!given.into.empty()) {
        std::vector<edit::Instance> instances;
        try {
            instances = interop::AddedInstances(files);
        } catch (...) {
            Report(streams.err, given.game, std::current_exception());
            return 1;
        }
        // The -o way prints the warnings that come with ObjectsToTextIpl's result. This way
        // doesn't call it, so tilts are looked for here, object by object, and told before the
        // folder is changed.
        for (const interop::ScriptFile& file : files)
            for (const interop::ScriptObject& object : file.contents.objects)
                if (const std::string warning = interop::TiltWarning(object); !warning.empty())
                    Print(streams.err, file.place + ": line " + std::to_string(object.line) + ": " + warning);
        return AddToFolder(given.game, given.into, instances, streams);
    }
    try {
        // Without --game the names are an empty span. With it the span views `names`, which lives
        // until this function returns.
        const interop::ImportedIpl ipl =
            interop::ObjectsToTextIpl(files, names ? std::span<const std::string>(*names) : std::span<const std::string>());
        for (const std::string& warning : ipl.warnings) Print(streams.err, warning);
        WriteOutput(given.output, ipl.text, streams.out);
    } catch (...) {
        Report(streams.err, given.output, std::current_exception());
        return 1;
    }
    return 0;
}

void AddImport(CLI::App& app, const Streams& streams, int& status) {
    CLI::App* command = app.add_subcommand(
        "import", "Write the objects of MTA .map files and Pawn scripts (CreateObject,\n"
                  "CreateDynamicObject, CreateDynamicObjectEx) as a text IPL");
    auto given = std::make_shared<ImportGiven>();
    command->add_option("FILE", given->inputs, "MTA .map files or Pawn scripts")->required();
    command->add_option("--game", given->game, "Name each model as the IDE files of this game folder do")
        ->type_name("DIR");
    CLI::Option* output = command->add_option("-o", given->output, "The text IPL to write (- is standard output)")
                              ->type_name("OUTPUT.ipl");
    CLI::Option* into =
        command->add_option("--into", given->into,
                            "Add the objects to this text IPL of the --game folder instead, all or nothing, "
                            "every LOD link kept on its object")
            ->type_name("NAME");
    // CLI11 refuses a command line with both, so RunImport never has to choose between two
    // outputs.
    output->excludes(into);
    command->footer(
        "Other lines are skipped and counted on standard error. A line that holds an object but does not\n"
        "read prints \"FILE: line N: message\" and nothing is written.");
    command->callback([given, command, streams, &status] {
        // count() tells an option left out from one given an empty value: -o "" has count 1 and
        // passes the second check, so the third looks at the value itself.
        if (command->count("--into") > 0 && given->game.empty()) FailUsage("--into needs --game DIR");
        if (command->count("--into") == 0 && command->count("-o") == 0) FailUsage("import needs -o OUTPUT.ipl or --into NAME");
        if (command->count("--into") == 0 && given->output.empty()) FailUsage("-o needs a name after it");
        CheckOutputIsNoInput(given->output, given->inputs);
        status = RunImport(*given, streams);
    });
}

}  // namespace

// Turns a script's removals into selections, in script order. nullopt means the reason is already
// on the error stream, so a caller needs no message of its own; a returned list is never empty.
std::optional<std::vector<edit::Selection>> RemovalSelectionsOrReport(const std::string& file, const Streams& streams) {
    std::vector<edit::Selection> selections;
    try {
        const FileBytes bytes(FullPath(file));
        const interop::ScriptContents contents = interop::ReadScript(bytes.text());
        for (const interop::ScriptRemoval& removal : contents.removals) {
            edit::Selection selection;
            selection.model = removal.model;
            selection.centre = {removal.x, removal.y, removal.z};
            selection.radius = removal.radius;
            selection.interior = removal.interior;
            selections.push_back(selection);
            // MTA removes a LOD only when told: its model, at the same place.
            if (removal.lod_model >= 0) {
                // The vector holds its own copy of the first selection, so `selection` can be
                // reused with only the model changed. Model 1000 with LOD model 1001 gives two
                // selections with the same centre, radius and interior; a negative lod_model gives
                // just one.
                selection.model = removal.lod_model;
                selections.push_back(selection);
            }
        }
    } catch (...) {
        Report(streams.err, file, std::current_exception());
        return std::nullopt;
    }
    if (selections.empty()) {
        Report(streams.err, file, kNoRemovalsMessage);
        return std::nullopt;
    }
    return selections;
}

// Both subcommands keep a reference to the same `status`, and the one that runs sets it.
void AddInteropCommands(CLI::App& app, const Streams& streams, int& status) {
    AddExport(app, streams, status);
    AddImport(app, streams, status);
}

}  // namespace velmora::cli
