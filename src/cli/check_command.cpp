#include "check_command.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include <CLI/CLI.hpp>

#include "check/archive_entries.h"
#include "check/lod_links.h"
#include "check/finding_line.h"
#include "game/limits.h"
#include "game_check.h"
#include "img/directory.h"
#include "io/archive_file.h"
#include "io/failure_message.h"
#include "io/file_io.h"
#include "io/input_file.h"
#include "io/utf8_path.h"
#include "ipl/error.h"

namespace velmora::cli {

namespace {

namespace fs = std::filesystem;

// A file or an archive entry, read whole.
struct LoadedIpl {
    std::string place;
    std::string name;
    std::string bytes;
    bool hidden_by_earlier_entry = false;
};

struct Loaded {
    std::vector<LoadedIpl> ipls;
    bool any_unreadable = false;
};

std::span<const std::uint8_t> AsBytes(std::string_view bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           img::EqualIgnoringCase(text.substr(text.size() - end.size()), end);
}

bool LooksLikeArchive(const InputFile& file, const std::string& input) {
    const std::string start = file.ReadAt(0, img::kArchiveMagic.size());
    return std::equal(img::kArchiveMagic.begin(), img::kArchiveMagic.end(), start.begin(),
                      start.end()) ||
           EndsWithIgnoringCase(input, ".img");
}

void ReportUnreadable(const Streams& streams, const std::string& place) {
    std::fprintf(streams.err, "%s: %s\n", place.c_str(),
                 DescribeFailure(std::current_exception()).text.c_str());
}

// Every binary IPL entry, in directory order; one after an earlier entry of
// its name goes in without its bytes, to be reported. An entry that cannot
// be read is reported as an input that cannot.
void LoadArchive(const InputFile& archive, const std::string& input, const Streams& streams,
                 Loaded& loaded) {
    for (const ArchiveEntry& summary : ReadArchiveSummary(archive)) {
        const img::Entry& entry = summary.entry;
        const std::string place = check::EntryPlace(input, entry);
        try {
            switch (entry.problem) {
                case img::EntryProblem::None:
                    if (summary.ipl_header)
                        loaded.ipls.push_back({place, entry.name, ReadEntry(archive, entry)});
                    break;
                case img::EntryProblem::Duplicate:
                    if (ReadEntryIplHeader(archive, entry))
                        loaded.ipls.push_back({place, entry.name, {}, true});
                    break;
                case img::EntryProblem::UnsafeName:
                    // The check writes nothing, so only a binary IPL under
                    // such a name is worth a word: it is not checked.
                    if (ReadEntryIplHeader(archive, entry)) throw Error(img::kUnsafeNameMessage);
                    break;
                case img::EntryProblem::PastEnd:
                    throw Error(img::kEntryPastEndMessage);
            }
        } catch (...) {
            ReportUnreadable(streams, place);
            loaded.any_unreadable = true;
        }
    }
}

void Load(const std::string& input, const Streams& streams, Loaded& loaded) {
    try {
        const std::string path = FullPath(input);
        std::string bytes;
        {
            const InputFile file(path);
            if (LooksLikeArchive(file, input)) {
                LoadArchive(file, input, streams, loaded);
                return;
            }
            // A pipe can be read only once: its bytes are already here.
            if (file.in_memory()) bytes = file.ReadAt(0, static_cast<std::size_t>(file.size()));
        }
        if (bytes.empty()) bytes = ReadWholeFile(path);
        loaded.ipls.push_back({input, Utf8FromPath(PathFromUtf8(input).filename()), std::move(bytes)});
    } catch (...) {
        ReportUnreadable(streams, input);
        loaded.any_unreadable = true;
    }
}

}  // namespace

int RunCheck(const std::vector<std::string>& inputs, bool show_links, const Streams& streams) {
    Loaded loaded;
    for (const std::string& input : inputs) Load(input, streams, loaded);

    std::vector<check::IplInput> ipls;
    ipls.reserve(loaded.ipls.size());
    for (const LoadedIpl& ipl : loaded.ipls)
        ipls.push_back({ipl.place, ipl.name, AsBytes(ipl.bytes), ipl.hidden_by_earlier_entry});
    const std::vector<check::Finding> findings = check::CheckLodLinks(ipls, show_links);

    bool found = loaded.any_unreadable;
    for (const check::Finding& finding : findings) {
        std::fprintf(streams.out, "%s\n", check::FindingLine(finding).c_str());
        found = found || check::IsProblem(finding);
    }
    std::fflush(streams.out);
    return found ? 1 : 0;
}

void AddCheckCommand(CLI::App& app, const Streams& streams, int& status) {
    CLI::App* check = app.add_subcommand(
        "check", "Find LOD links that point nowhere between stream IPLs and their text IPLs;\n"
                 "with --game, whether the game will load the map");
    auto inputs = std::make_shared<std::vector<std::string>>();
    auto show_links = std::make_shared<bool>(false);
    auto game = std::make_shared<GameCheckGiven>();
    // Needed unless --game names a folder to check.
    check->add_option("FILE", *inputs, "A text IPL, a binary IPL or an IMG archive")->type_name("");
    check->footer("Each problem is one line on standard output: PLACE: record N: message,\n"
                  "PLACE: line N: message, or PLACE: message. Exit status 1 when anything\n"
                  "is reported or cannot be read; with --game, when anything but a line whose\n"
                  "message starts with \"warning: \" is reported or anything cannot be read.\n"
                  "Limits for --limit, with the unmodified game's values:\n" +
                  game::DescribeLimits());
    check->add_flag("--lods", *show_links,
                    "Also show what each stream instance's LOD points at");
    AddGameCheckOptions(*check, game);
    check->callback([inputs, show_links, game, streams, &status] {
        if (game->folder.empty()) {
            if (inputs->empty()) throw CLI::RequiredError("FILE");
            status = RunCheck(*inputs, *show_links, streams);
            return;
        }
        status = RunGameCheck(ReadGameCheckOptions(*game, *inputs, *show_links), streams);
    });
}

}  // namespace velmora::cli
