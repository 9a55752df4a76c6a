#include "game_ipls.h"

#include <exception>
#include <filesystem>

#include "game/loaded_folder.h"
#include "game/model_names.h"
#include "game_names.h"
#include "interrupted_change.h"
#include "io/game_folder.h"
#include "io/utf8_path.h"
#include "ipl/binary_format.h"
#include "report.h"

namespace velmora::cli {

namespace {

std::string FileName(const std::string& place) { return Utf8FromPath(PathFromUtf8(place).filename()); }

}  // namespace

std::optional<GameIpls> ReadGameIplsOrReport(const std::string& folder, bool whole, std::FILE* err) {
    if (!FinishInterruptedChangeOrReport(folder, err)) return std::nullopt;
    GameIpls game;
    std::unique_ptr<LoadedGameFolder> loaded;
    try {
        loaded = ReadGameFolder(folder, {}, GameFolderPart::Whole);
        game.names = game::FolderModelNames(game::LoadFolder(loaded->folder(), game::NameLimits()));
    } catch (...) {
        ReportFolderFailure(folder, err);
        return std::nullopt;
    }
    bool failed = false;
    if (whole)
        for (const std::string& failure : game::FolderFailures(loaded->folder())) {
            Report(err, folder, failure.c_str());
            failed = true;
        }
    const auto read = [&](const std::string& place, const std::string& name, std::span<const std::uint8_t> bytes) {
        try {
            game.files.push_back(interop::ReadIplInstances(place, name, bytes));
        } catch (...) {
            // A file that is only looked up for LODs is the check's concern.
            if (!whole) return;
            Report(err, place, std::current_exception());
            failed = true;
        }
    };
    for (const game::FolderFile& file : loaded->folder().files) {
        if (!file.failure.empty()) continue;
        if (file.listed.kind == game::ListedKind::TextIpl) read(file.place, FileName(file.place), file.bytes);
        if (file.listed.kind != game::ListedKind::Archive) continue;
        for (const game::ArchiveIpl& ipl : file.ipls)
            if (ipl.failure.empty() && HasBinaryMagic(ipl.bytes))
                read(ipl.place, file.entries[ipl.entry].name, ipl.bytes);
    }
    if (failed) return std::nullopt;
    return game;
}

}  // namespace velmora::cli
