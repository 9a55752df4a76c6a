/*
 * Reads the folder from disk, loads it under the name limits, takes both the names and the map
 * from that one model, then loads it again under default limits for edits. The callback is asked
 * between the slow steps, and a refusal throws before anything is returned.
 */
#include "desk/chosen_game_folder.h"

#include <cstdint>
#include <utility>

#include "game/limits.h"
#include "game/loaded_folder.h"
#include "game/model_names.h"

namespace velmora {

ChosenGameFolder ReadChosenGameFolder(const std::string& path, const WorkProgress& progress) {
    std::uint64_t files = 0;
    std::shared_ptr<const LoadedGameFolder> loaded =
        ReadGameFolder(path, {}, GameFolderPart::Whole, [&](std::uint64_t done, std::uint64_t total) {
            files = total;
            return !progress || progress(done, total);
        });
    // The rest is asked file by file too, the count at its end.
    const auto go_on = [&] { return !progress || progress(files, files); };
    // One load serves the names and the map.
    const game::LoadedFolder model = game::LoadFolder(loaded->folder(), game::NameLimits());
    if (!go_on()) throw Cancelled();
    ChosenGameFolder chosen;
    std::vector<std::string> unread;
    chosen.names = game::FolderModelNames(model, &unread);
    chosen.map = ReadMapFolder(model, go_on);
    chosen.map->model_names = chosen.names;
    chosen.map->unread_names = std::move(unread);
    chosen.for_edits = std::make_unique<game::LoadedFolder>(game::LoadFolder(loaded->folder(), game::Limits{}));
    if (!go_on()) throw Cancelled();
    // Moved last, because both loads above go through loaded->folder() and the pointer is empty
    // afterwards.
    chosen.loaded = std::move(loaded);
    return chosen;
}

}  // namespace velmora
