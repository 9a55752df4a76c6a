// remove, move and fix-lods: changes to a game folder's map, every LOD link
// kept on its object and every changed file written or none.
//
//   velmora-cli remove --game DIR --model ID --at X,Y,Z --radius R [--interior N] [--with-lods] [--dry-run]
//   velmora-cli move --game DIR --model ID --at X,Y,Z --radius R --by DX,DY,DZ [...]
//   velmora-cli fix-lods --game DIR [--dry-run]
//
// Each says what it changes on standard output, one line per instance (or
// re-pointed link) and one per changed file, and only then writes, unless
// --dry-run. Nothing matched, a limit the edit would break, a file that
// cannot be read or written: exit status 1 and every file keeps its bytes.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "check/finding_line.h"
#include "commands.h"
#include "edit/edits.h"
#include "folder_scripts.h"
#include "game/loaded_folder.h"
#include "io/folder_change.h"
#include "io/game_folder.h"
#include "interrupted_change.h"
#include "ipl/error.h"
#include "progress_line.h"
#include "report.h"

namespace velmora::cli {

namespace {

inline constexpr const char* kNothingMatchedMessage = "No instance matches: nothing was changed";
// "Above" is the finding line that SayAndWrite prints just before this message, so the two must
// stay in that order.
inline constexpr const char* kRefusedMessage = "The change would break the game's limit above: nothing was changed";
inline constexpr const char* kNoSuchTextIplMessage = "The game folder has no text IPL of this name";
// Closes the list of failures that OpenFolder reports, one line per unreadable file or archive
// entry.
inline constexpr const char* kUnreadableMessage =
    "Files that LODs may link through could not be read: nothing was changed";

// What CLI11 read for any one of the three commands; fields that a command has no option for keep
// their defaults. The point, radius and offset stay as typed text until ReadReal or ReadPoint
// parses them, so the number format does not hang on the locale and a usage error can quote what
// the user wrote.
struct EditGiven {
    std::string folder;
    // -1 stands for any model, and it is also the default, so this value alone cannot tell whether
    // --model was given; the remove callback counts the option instead.
    std::int32_t model = -1;
    std::string at;
    std::string radius;
    std::string by;
    std::optional<std::int32_t> interior;
    std::string from;  // remove --from: the removals of a map script instead of one sphere
    bool with_lods = false;
    bool dry_run = false;
    std::vector<std::string> limits;
};

// A real as the user wrote it, read without the locale; nothing when it is none.
std::optional<long double> ReadReal(std::string_view text) {
    long double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12.5m" parses but leaves stop
    // short of end and is turned down. It also accepts "inf" and "nan", which would make distance
    // comparisons meaningless; isfinite keeps those out.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return {};
    return value;
}

// Turns a failed parse into a usage error that names the option. "--radius 12,5" ends here:
// parsing stops at the comma, so the message is "--radius 12,5: expected a number, such as 12.5".
long double ReadReal(const std::string& option, const std::string& text) {
    const std::optional<long double> value = ReadReal(text);
    if (!value) FailUsage(option + " " + text + ": expected a number, such as 12.5");
    return *value;
}

// "X,Y,Z" as three reals.
std::array<long double, 3> ReadPoint(const std::string& option, const std::string& text) {
    // Takes one number off the front of `rest` in each round. For "1,2,3" the rest is "1,2,3",
    // then "2,3", then "3".
    std::array<long double, 3> point{};
    std::string_view rest = text;
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t comma = rest.find(',');
        const std::optional<long double> value = ReadReal(rest.substr(0, comma));
        // The first two numbers must have a comma after them and the third must not. "1,2" fails
        // at i = 1, where no comma is left; "1,2,3,4" fails at i = 2, where one still is; "1,2,"
        // fails because the third number is empty.
        if (!value || (i < 2) == (comma == std::string_view::npos))
            FailUsage(option + " " + text + ": expected three numbers X,Y,Z, such as 1234.5,-876.25,13.5");
        point[i] = *value;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return point;
}

// Limits are applied in the order given, on top of the defaults. A setting that SetLimit throws an
// Error for is the user's mistake on the command line, so it becomes a usage error with the same
// text rather than a failure of the folder.
edit::EditOptions ReadEditOptions(const EditGiven& given) {
    edit::EditOptions options;
    options.with_lods = given.with_lods;
    for (const std::string& limit : given.limits) {
        try {
            game::SetLimit(options.limits, limit);
        } catch (const Error& e) {
            FailUsage(e.what());
        }
    }
    return options;
}

// Builds the single sphere of --model, --at and --radius. It reads no file, so a mistyped value is
// found before the game folder is opened.
edit::Selection ReadSelection(const EditGiven& given) {
    edit::Selection selection;
    selection.model = given.model;
    selection.centre = ReadPoint("--at", given.at);
    selection.radius = ReadReal("--radius", given.radius);
    // A radius of 0 is accepted; only negative ones are turned down.
    if (selection.radius < 0) FailUsage("--radius " + given.radius + ": expected a distance of 0 or more units");
    // The interior is compared as the low 8 bits of the field, so a number outside 0 to 255 could
    // match nothing; it is a usage error instead of an empty result. Without --interior the
    // selection carries no interior at all.
    if (given.interior && (*given.interior < 0 || *given.interior > 255))
        FailUsage("--interior " + std::to_string(*given.interior) + ": expected an interior from 0 to 255");
    selection.interior = given.interior;
    return selection;
}

// The folder read for an edit, after any change an earlier command left
// unfinished there is finished; nothing (after saying why) when it cannot be.
std::unique_ptr<LoadedGameFolder> OpenFolder(const std::string& folder, const Streams& streams) {
    // Must come before the read: otherwise the edit would be worked out from a folder in which
    // some files are changed and others not yet.
    if (!FinishInterruptedChangeOrReport(folder, streams.err)) return nullptr;
    try {
        ProgressLine line(streams.err, streams.err_is_terminal, folder, ProgressUnit::Files);
        std::unique_ptr<LoadedGameFolder> loaded =
            ReadGameFolder(folder, {}, GameFolderPart::Whole, line.Callback());
        // The progress line shares standard error with the reports below, so it is cleared before
        // they are printed.
        line.Clear();
        // An edit re-points links through every text IPL and stream IPL; one
        // that could not be read would keep links that point wrong afterwards.
        bool unreadable = false;
        // Goes through all files before giving up, so the user sees every unreadable one in a
        // single run. Kinds other than text IPLs and archives are passed over: a failure there
        // does not stop the edit here.
        for (const game::FolderFile& file : loaded->folder().files) {
            if (file.listed.kind != game::ListedKind::TextIpl && file.listed.kind != game::ListedKind::Archive) continue;
            if (!file.failure.empty()) {
                Report(streams.err, file.place, file.failure.c_str());
                unreadable = true;
            }
            // An archive that opened can still hold single stream IPLs that could not be read, so
            // each entry is looked at as well.
            for (const game::ArchiveIpl& ipl : file.ipls)
                if (!ipl.failure.empty()) {
                    Report(streams.err, ipl.place, ipl.failure.c_str());
                    unreadable = true;
                }
        }
        if (!unreadable) return loaded;
        Report(streams.err, folder, kUnreadableMessage);
    } catch (...) {
        Report(streams.err, folder, std::current_exception());
    }
    return nullptr;
}

// Sorts the outcome's new files into loose files and archive entries, with all entries of one
// archive under one element. Entries x of a.img, y of b.img and z of a.img, in that order, give
// two archives: a.img with x and z, b.img with y.
FolderChange ChangeOf(const edit::EditOutcome& outcome) {
    FolderChange change;
    std::map<std::string, std::size_t> archives;
    for (const edit::NewFile& file : outcome.files) {
        if (file.entry.empty()) {
            change.files.push_back({file.path, file.bytes});
            continue;
        }
        // The map holds each archive's index in change.archives. The current size is the index the
        // next push_back will fill, so emplace has to come first; for a path already seen it adds
        // nothing and returns the index stored earlier.
        const auto [at, added] = archives.emplace(file.path, change.archives.size());
        if (added) change.archives.push_back({file.path, {}});
        change.archives[at->second].files.push_back({file.entry, file.bytes});
    }
    return change;
}

// Says the outcome and writes it (unless a dry run). Returns false when
// the edit was refused or could not be written: then nothing changed.
bool SayAndWrite(const std::string& folder, const edit::EditOutcome& outcome, bool dry_run, const Streams& streams) {
    // Tested before dry_run, so a dry run reports a refusal and fails just as the real run would.
    if (outcome.refused) {
        // The check's own finding, as check --game would say it afterwards.
        std::fprintf(streams.err, "%s\n", check::FindingLine(*outcome.refused).c_str());
        Report(streams.err, folder, kRefusedMessage);
        return false;
    }
    // An outcome without files has nothing to write, so the folder is left alone and the findings
    // are still printed.
    if (!dry_run && !outcome.files.empty()) {
        try {
            // Lives only inside this block, so the progress display is over before the findings
            // are printed.
            ProgressLine line(streams.err, streams.err_is_terminal, folder);
            ApplyFolderChange(folder, ChangeOf(outcome), line.Callback());
        } catch (...) {
            Report(streams.err, folder, std::current_exception());
            return false;
        }
    }
    // Printed after the write has succeeded: a write that throws returns above, and standard
    // output then never lists changes that did not happen.
    for (const check::Finding& said : outcome.said) std::fprintf(streams.out, "%s\n", check::FindingLine(said).c_str());
    std::fflush(streams.out);
    return true;
}

enum class Change { Remove, Move };

// Shared by remove and move: gathers the selections, reads the folder, collects the matching
// instances and hands the outcome to SayAndWrite. Returns 0 on success and 1 when nothing matched,
// the edit was refused or something failed. The option values are parsed ahead of OpenFolder and
// outside the try block, so a usage error comes before the folder is touched and is not reported
// as a failure of the folder.
int RunSelectionEdit(const EditGiven& given, Change change, const Streams& streams) {
    std::vector<edit::Selection> selections;
    if (given.from.empty()) {
        selections.push_back(ReadSelection(given));
    } else {
        std::optional<std::vector<edit::Selection>> removals = RemovalSelectionsOrReport(given.from, streams);
        // The reason has already been reported by the call, so only the exit status is left to
        // give. A script that yields an empty list is different: it goes on and ends as nothing
        // matched.
        if (!removals) return 1;
        selections = std::move(*removals);
    }
    const edit::EditOptions options = ReadEditOptions(given);
    // Remove has no offset; the zeros only fill the variable and are not passed on.
    const std::array<long double, 3> by = change == Change::Move ? ReadPoint("--by", given.by) : std::array<long double, 3>{};
    const std::unique_ptr<LoadedGameFolder> loaded = OpenFolder(given.folder, streams);
    if (!loaded) return 1;
    try {
        const game::LoadedFolder folder = game::LoadFolder(loaded->folder(), options.limits);
        // Each instance once, however many removals match it.
        std::set<edit::InstanceRef> matched;
        // Overlapping spheres are common in scripts. If one matches instances 1 and 2 and another
        // 2 and 3, the set ends up with three, so no instance is edited twice. The set also puts
        // them in InstanceRef order, whatever the order of the removals.
        for (const edit::Selection& selection : selections)
            for (const edit::InstanceRef& ref : edit::Select(folder, selection)) matched.insert(ref);
        const std::vector<edit::InstanceRef> selected(matched.begin(), matched.end());
        if (selected.empty()) {
            Report(streams.err, given.folder, kNothingMatchedMessage);
            return 1;
        }
        const edit::EditOutcome outcome = change == Change::Remove ? edit::Remove(folder, selected, options)
                                                                   : edit::Move(folder, selected, by, options);
        return SayAndWrite(given.folder, outcome, given.dry_run, streams) ? 0 : 1;
    } catch (...) {
        Report(streams.err, given.folder, std::current_exception());
        return 1;
    }
}

// Repairs what it can and lists the rest. Links that could not be repaired do not hold back the
// others, so an exit status of 1 may come with files that were changed.
int RunFixLods(const EditGiven& given, const Streams& streams) {
    const edit::EditOptions options = ReadEditOptions(given);
    const std::unique_ptr<LoadedGameFolder> loaded = OpenFolder(given.folder, streams);
    if (!loaded) return 1;
    try {
        const game::LoadedFolder folder = game::LoadFolder(loaded->folder(), options.limits);
        const edit::DriftRepair repair = edit::FixLodDrift(folder, options);
        if (!SayAndWrite(given.folder, repair.outcome, given.dry_run, streams)) return 1;
        for (const check::Finding& left : repair.left) std::fprintf(streams.out, "%s\n", check::FindingLine(left).c_str());
        const std::size_t files = repair.outcome.files.size();
        // With nothing re-pointed the wording depends on what is left: "no LOD drift found" when
        // there was none, "no LOD drift repaired" when some remains. Otherwise both nouns follow
        // their counts, as in "1 LOD link re-pointed in 1 file" or "3 LOD links re-pointed in 2
        // files".
        if (repair.outcome.repointed == 0)
            std::fprintf(streams.out, "%s: no LOD drift %s\n", given.folder.c_str(),
                         repair.left.empty() ? "found" : "repaired");
        else
            std::fprintf(streams.out, "%s: %zu LOD link%s re-pointed in %zu file%s\n", given.folder.c_str(),
                         repair.outcome.repointed, repair.outcome.repointed == 1 ? "" : "s", files,
                         files == 1 ? "" : "s");
        std::fflush(streams.out);
        return repair.left.empty() ? 0 : 1;
    } catch (...) {
        Report(streams.err, given.folder, std::current_exception());
        return 1;
    }
}

void AddCommonOptions(CLI::App& command, EditGiven& given) {
    command.add_option("--game", given.folder, "The game folder (the one holding data/gta.dat)")
        ->type_name("DIR")
        ->required();
    command.add_flag("--dry-run", given.dry_run, "Say what would change and write nothing");
    // An option bound to a vector would otherwise take every value that follows it; with
    // allow_extra_args(false) each --limit takes one, and several limits mean repeating the
    // option.
    command.add_option("--limit", given.limits,
                       "Set one of the game's limits, as check --game takes it (NAME=N)")
        ->type_name("NAME=N")
        ->allow_extra_args(false);
}

// `required`: false where --from may give the selections instead.
void AddSelectionOptions(CLI::App& command, EditGiven& given, bool required = true) {
    command.add_option("--model", given.model, "The model ID (-1: any model)")->type_name("ID")->required(required);
    command.add_option("--at", given.at, "The centre of the sphere the instances stand in")
        ->type_name("X,Y,Z")
        ->required(required);
    command.add_option("--radius", given.radius, "The sphere's radius")->type_name("R")->required(required);
    command.add_option("--interior", given.interior, "Only instances of this interior (the low 8 bits of the field)")
        ->type_name("N");
    // The description stays empty here because it differs between remove and move; each fills it
    // in through get_option, which has to come after this call.
    command.add_flag("--with-lods", given.with_lods, "");
}

}  // namespace

// Appends instances to one text IPL through the same steps as the edit commands: open, load, edit,
// write. It uses the default limits and never runs dry. Returns 0 when written, 1 after reporting
// why not.
int AddToFolder(const std::string& folder, const std::string& into, std::span<const edit::Instance> instances,
                const Streams& streams) {
    const edit::EditOptions options{};
    const std::unique_ptr<LoadedGameFolder> loaded = OpenFolder(folder, streams);
    if (!loaded) return 1;
    try {
        const game::LoadedFolder read = game::LoadFolder(loaded->folder(), options.limits);
        const std::optional<edit::InstanceRef> file = edit::FindIplFile(read, into);
        // Only a text IPL can take the new lines, so a name that is found but is not a text IPL is
        // answered like one that is not found.
        if (!file || file->in != edit::InstanceIn::Text) {
            Report(streams.err, into, kNoSuchTextIplMessage);
            return 1;
        }
        return SayAndWrite(folder, edit::Add(read, *file, instances, options), false, streams) ? 0 : 1;
    } catch (...) {
        Report(streams.err, folder, std::current_exception());
        return 1;
    }
}

// CLI11 keeps references to the option fields and fills them while parsing, after this function
// has returned. The callbacks therefore share ownership of each EditGiven, and `status` must
// outlive the parse. `streams` is copied into each callback.
void AddEditCommands(CLI::App& app, const Streams& streams, int& status) {
    const char* footer =
        "Says one line per instance and one per changed file on standard output, then writes\n"
        "every changed file (text IPLs, and the stream IPLs in their archives) or none.\n"
        "Exit status 0 when anything changed, 1 when nothing matched or nothing could be\n"
        "changed, 2 usage error.";

    auto remove = std::make_shared<EditGiven>();
    CLI::App* remove_command = app.add_subcommand(
        "remove", "Remove the instances of a model standing within a sphere, text or stream, every\n"
                  "LOD link into their text IPLs kept on its object");
    AddCommonOptions(*remove_command, *remove);
    // Not required here, as --from can replace the sphere; CLI11 is not told of that choice, so
    // the callback below checks it.
    AddSelectionOptions(*remove_command, *remove, false);
    remove_command->add_option("--from", remove->from,
                               "Remove what the removals of an MTA .map or a Pawn or Lua script match "
                               "(RemoveBuildingForPlayer, removeWorldModel, <removeWorldObject>; model -1: any)")
        ->type_name("FILE");
    remove_command->get_option("--with-lods")
        ->description("Remove each instance's LOD too when no instance that stays links to it");
    remove_command->footer(footer);
    remove_command->callback([remove, remove_command, streams, &status] {
        // Counts how often the options appear instead of looking at their values, so an explicit
        // "--model -1" is seen as given. A single one of the three beside --from is enough for a
        // usage error.
        const bool sphere = remove_command->count("--model") + remove_command->count("--at") +
                                remove_command->count("--radius") > 0;
        if (!remove->from.empty() && sphere)
            FailUsage("--from takes its removals from FILE: leave out --model, --at and --radius");
        // Without --from all three are needed: "--model 1234 --at 1,2,3" alone stops here instead
        // of failing later on an empty radius.
        if (remove->from.empty() &&
            (remove_command->count("--model") == 0 || remove_command->count("--at") == 0 ||
             remove_command->count("--radius") == 0))
            FailUsage("remove needs --model, --at and --radius, or --from FILE");
        status = RunSelectionEdit(*remove, Change::Remove, streams);
    });

    auto move = std::make_shared<EditGiven>();
    CLI::App* move_command = app.add_subcommand(
        "move", "Move the instances of a model standing within a sphere by an offset");
    AddCommonOptions(*move_command, *move);
    AddSelectionOptions(*move_command, *move);
    move_command->get_option("--with-lods")->description("Move a LOD with them when it serves only instances moved");
    move_command->add_option("--by", move->by, "The offset")->type_name("DX,DY,DZ")->required();
    move_command->footer(footer);
    move_command->callback([move, streams, &status] { status = RunSelectionEdit(*move, Change::Move, streams); });

    auto fix = std::make_shared<EditGiven>();
    CLI::App* fix_command = app.add_subcommand(
        "fix-lods", "Re-point the LOD links of stream IPLs that a line taken out of or put into their\n"
                    "text IPL has shifted, each onto the object standing where its instance stands");
    AddCommonOptions(*fix_command, *fix);
    fix_command->footer(
        "One line per re-pointed link and a summary on standard output. Exit status 0 when no\n"
        "drift is left, 1 when a drift could not be repaired (each said with why), 2 usage error.");
    fix_command->callback([fix, streams, &status] { status = RunFixLods(*fix, streams); });
}

}  // namespace velmora::cli
