#include "game_folder.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "check/stream_name.h"
#include "img/directory.h"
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
    // Call this only inside a catch block: the bare throw needs an exception being handled, and
    // without one the program terminates.
    try {
        throw;
    } catch (const Error& e) {
        return e.what();
    } catch (...) {
        return DescribeFailure(std::current_exception()).text;
    }
}

std::string_view FileName(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Takes ownership of the bytes and returns a view of them. The view is made from the stored
// string, not the argument, because moving a short string can change where its characters lie.
std::span<const std::uint8_t> LoadedGameFolder::Keep(std::string bytes) {
    const std::string& kept = kept_.emplace_back(std::move(bytes));
    return {reinterpret_cast<const std::uint8_t*>(kept.data()), kept.size()};
}

// Opens the file to compare its first bytes with the archive magic, and closes it before a second,
// whole read for anything else. An archive's `bytes` stay empty; ReadArchive later reads it
// through `place`.
StandIn ReadStandIn(const std::string& path) {
    StandIn stand_in;
    stand_in.place = path;
    stand_in.name = Utf8FromPath(PathFromUtf8(path).filename());
    {
        const InputFile file(FullPath(path));
        const std::string magic = file.ReadAt(0, img::kArchiveMagic.size());
        // The four-iterator form also compares lengths, so fewer bytes than the magic never count
        // as an archive.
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
            // Set only once Find has succeeded, so an empty `found` in the handler means the list
            // is missing, not unreadable. An unreadable gta.dat is therefore kept as a failure,
            // while a missing one ends the reading.
            found = path.full;
            const std::span<const std::uint8_t> bytes = loaded->Keep(ReadWholeFile(found));
            text.text = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
        } catch (...) {
            // Without gta.dat there is no map to check: no game folder at all.
            if (list == kLists[1] && found.empty()) throw Error(kNoGameFolderMessage);
            text.failure = CurrentFailure();
        }
    }

    const std::vector<game::ListedFile> listed_files = game::ListGameFiles(game.lists, game.list_findings);
    std::uint64_t files_done = 0;
    for (const game::ListedFile& listed : listed_files) {
        // Counted before the ModelsOnly skip, so the count runs over the same files as the total.
        // With 3 listed files the calls are 0, 1, 2 of 3, then 3 of 3 at the end.
        if (progress && !progress(files_done++, listed_files.size())) throw Cancelled();
        if (part == GameFolderPart::ModelsOnly && listed.kind != game::ListedKind::Ide) continue;
        game::FolderFile file;
        file.listed = listed;
        // The listed path serves until Find gives the spelling on disk, so a file that isn't found
        // is still named in findings.
        file.place = listed.path;
        try {
            const GamePath path = paths.Find(listed.path);
            file.place = path.relative;
            switch (listed.kind) {
                case game::ListedKind::Other:
                    // This continues the outer loop and skips the push_back: a file of this kind
                    // enters `files` only when Find failed, carrying its failure.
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
        } catch (const Cancelled&) {
            throw;
        } catch (...) {
            file.failure = CurrentFailure();
        }
        game.files.push_back(std::move(file));
    }
    if (progress && !progress(listed_files.size(), listed_files.size())) throw Cancelled();
    return loaded;
}

// Failures of the archive itself go up to ReadGameFolder, which stores them with the file; a
// failure to read one entry stays with that entry.
void LoadedGameFolder::ReadArchive(game::FolderFile& file, const std::string& found) {
    // An archive given instead is read from where it was given.
    std::string path = found;
    if (StandIn* stand_in = StandInFor(stand_ins_, FileName(file.place), true)) {
        // Changed before the entries are walked, since their places are built from it.
        file.place = stand_in->place;
        path = FullPath(stand_in->place);
    }
    const InputFile archive(path);
    file.archive_size = archive.size();
    file.entries = ReadArchiveDirectory(archive);
    // Only the .ipl entries' bytes: the rest of a 1 GiB archive stays on disk.
    for (std::size_t i = 0; i < file.entries.size(); ++i) {
        const img::Entry& entry = file.entries[i];
        if (entry.problem != img::EntryProblem::None || !check::IsIplName(entry.name)) continue;
        game::ArchiveIpl& ipl = file.ipls.emplace_back();
        // An index into `entries`, which still holds the entries skipped here.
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

}  // namespace velmora
