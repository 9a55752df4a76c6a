#include "game_folder.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "check/archive_entries.h"
#include "game/folder_check.h"
#include "game/model_table.h"
#include "io/archive_file.h"
#include "io/failure_message.h"
#include "io/file_io.h"
#include "io/game_path.h"
#include "io/input_file.h"
#include "io/utf8_path.h"
#include "ipl/error.h"
#include "ipl/game_text.h"

namespace velmora {

namespace {

constexpr std::string_view kLists[] = {"data/default.dat", "data/gta.dat"};

// The message of the failure being handled, as findings carry it: the
// core's own text, without the error box's full stop.
std::string CurrentFailure() {
    try {
        throw;
    } catch (const Error& e) {
        return e.what();
    } catch (...) {
        return DescribeFailure(std::current_exception()).text;
    }
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && EqualIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// "LIST: line N: PATH: message" for a file the lists name; a stand-in's
// own place otherwise.
std::string FailureLine(const game::FolderFile& file) {
    const game::ListedFile& listed = file.listed;
    return listed.list_place.empty() ? file.place + ": " + file.failure
                                     : listed.list_place + ": line " + std::to_string(listed.line) + ": " +
                                           listed.path + ": " + file.failure;
}

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::span<const std::uint8_t> LoadedGameFolder::Keep(std::string bytes) {
    const std::string& kept = kept_.emplace_back(std::move(bytes));
    return {reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()};
}

std::vector<std::string> LoadedGameFolder::Failures() const {
    std::vector<std::string> lines;
    for (const game::DatText& list : folder_.lists)
        if (!list.failure.empty()) lines.push_back(list.place + ": " + list.failure);
    for (const game::FolderFile& file : folder_.files)
        if (!file.failure.empty()) lines.push_back(FailureLine(file));
    return lines;
}

StandIn ReadStandIn(const std::string& path) {
    StandIn stand_in;
    stand_in.place = path;
    stand_in.name = Utf8FromPath(PathFromUtf8(path).filename());
    {
        const InputFile file(FullPath(path));
        const std::string magic = file.ReadAt(0, img::kArchiveMagic.size());
        stand_in.archive = std::equal(magic.begin(), magic.end(), img::kArchiveMagic.begin(), img::kArchiveMagic.end());
    }
    if (!stand_in.archive) stand_in.bytes = ReadWholeFile(FullPath(path));
    return stand_in;
}

namespace {

// The stand-in for a file or entry (or archive) of this name, marked used;
// nullptr when none.
StandIn* StandInFor(std::vector<StandIn>& stand_ins, std::string_view name, bool archive) {
    for (StandIn& stand_in : stand_ins) {
        if (stand_in.archive != archive || !EqualIgnoringAsciiCase(stand_in.name, name)) continue;
        stand_in.used = true;
        return &stand_in;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<LoadedGameFolder> ReadGameFolder(const std::string& folder, std::vector<StandIn> stand_ins,
                                                 GameFolderPart part, const WorkProgress& progress) {
    auto loaded = std::make_unique<LoadedGameFolder>();
    loaded->stand_ins_ = std::move(stand_ins);
    game::GameFolder& game = loaded->folder_;
    GameFolderPaths paths(folder);

    for (const std::string_view list : kLists) {
        game::DatText& text = game.lists.emplace_back();
        text.place = list;
        std::string found;
        try {
            const GamePath path = paths.Find(list);
            text.place = path.relative;
            found = path.full;
            const std::span<const std::uint8_t> bytes = loaded->Keep(ReadWholeFile(found));
            text.text = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
        } catch (...) {
            // Without gta.dat there is no map to check: no game folder at all.
            if (list == kLists[1] && found.empty()) throw Error(kNoGameFolderMessage);
            text.failure = CurrentFailure();
        }
    }

    std::vector<check::Finding> list_findings;  // the check finds them again
    const std::vector<game::ListedFile> listed_files = game::ListGameFiles(game.lists, list_findings);
    std::uint64_t files_done = 0;
    for (const game::ListedFile& listed : listed_files) {
        if (progress) progress(files_done++, listed_files.size());
        if (part == GameFolderPart::ModelsOnly && listed.kind != game::ListedKind::Ide) continue;
        game::FolderFile file;
        file.listed = listed;
        file.place = listed.path;
        try {
            const GamePath path = paths.Find(listed.path);
            file.place = path.relative;
            switch (listed.kind) {
                case game::ListedKind::Other:
                    continue;  // found is all the game needs of it here
                case game::ListedKind::Ide:
                case game::ListedKind::TextIpl:
                    if (StandIn* stand_in = StandInFor(loaded->stand_ins_, FileName(path.relative), false)) {
                        file.place = stand_in->place;
                        file.bytes = loaded->Keep(stand_in->bytes);
                    } else {
                        file.bytes = loaded->Keep(ReadWholeFile(path.full));
                    }
                    break;
                case game::ListedKind::Archive:
                    loaded->ReadArchive(file, path.full);
                    break;
            }
        } catch (...) {
            file.failure = CurrentFailure();
        }
        game.files.push_back(std::move(file));
    }
    if (progress) progress(listed_files.size(), listed_files.size());
    return loaded;
}

void LoadedGameFolder::ReadArchive(game::FolderFile& file, const std::string& found) {
    // An archive given instead is read from where it was given.
    std::string path = found;
    if (StandIn* stand_in = StandInFor(stand_ins_, FileName(file.place), true)) {
        file.place = stand_in->place;
        path = FullPath(stand_in->place);
    }
    const InputFile archive(path);
    file.archive_size = archive.size();
    file.entries = ReadArchiveDirectory(archive);
    // Only the .ipl entries' bytes: the rest of a 1 GiB archive stays on disk.
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const img::Entry& entry = file.entries[i];
        if (entry.problem != img::EntryProblem::None || !EndsWithIgnoringCase(entry.name, ".ipl")) continue;
        game::ArchiveIpl& ipl = file.ipls.emplace_back();
        ipl.entry = i;
        ipl.place = img::EntryPlace(file.place, entry.name);
        if (StandIn* stand_in = StandInFor(stand_ins_, entry.name, false)) {
            ipl.place = stand_in->place;
            ipl.bytes = Keep(stand_in->bytes);
            continue;
        }
        try {
            ipl.bytes = Keep(ReadEntry(archive, entry));
        } catch (...) {
            ipl.failure = CurrentFailure();
        }
    }
}

FolderModelNames ReadGameModelNames(const std::string& folder) {
    return GameModelNames(*ReadGameFolder(folder, {}, GameFolderPart::ModelsOnly));
}

namespace {

// "warning: PLACE: reason; what it costs the names", the reason in lower
// case as the middle of a sentence.
std::string UnreadWarning(std::string place, std::string reason, std::string_view cost) {
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z') reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return "warning: " + place + reason + "; " + std::string(cost);
}

}  // namespace

FolderModelNames GameModelNames(const LoadedGameFolder& loaded) {
    FolderModelNames result;
    for (const game::DatText& list : loaded.folder().lists)
        if (!list.failure.empty())
            result.unread.push_back(UnreadWarning(list.place + ": ", list.failure,
                                                  "models of the IDE files it names are listed as \"dummy\""));
    for (const game::FolderFile& file : loaded.folder().files) {
        if (file.failure.empty() || file.listed.kind != game::ListedKind::Ide) continue;
        const std::string line = FailureLine(file);
        result.unread.push_back(UnreadWarning(line.substr(0, line.size() - file.failure.size()), file.failure,
                                              "models defined only there are listed as \"dummy\""));
    }
    game::Limits limits;
    limits.Set(game::LimitId::ModelIds, game::kLargestLimit);
    std::vector<check::Finding> findings;  // the check's business
    result.names = game::ReadFolderModels(loaded.folder(), limits, findings).Names();
    return result;
}

}  // namespace velmora
