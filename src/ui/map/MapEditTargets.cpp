/*
 * Translates between the map's point numbers and the instances of the loaded folder. Points of the
 * folder's map run through all its files, each file starting at its own first point, so the two
 * are matched by the file's place and the offset from that start. Points of the open file are
 * plain instance indices, usable once OpenFileInFolder has found the folder's copy of that file.
 */
#include "MapEditTargets.h"

#include "desk/map_folder.h"
#include "check/stream_name.h"

#include <map>

namespace velmora {

std::vector<edit::InstanceRef> FolderPointRefs(const game::LoadedFolder& loaded, const MapFolder& map,
                                               std::span<const std::uint32_t> points) {
    std::vector<edit::InstanceRef> refs;
    refs.reserve(points.size());
    // The map's files in the loaded folder, found by place once each.
    std::vector<std::optional<edit::InstanceRef>> files(map.files.size());
    // Kept apart from files, so that a file missing from the loaded folder is searched for once
    // and not again for each of its points.
    std::vector<bool> looked(map.files.size(), false);
    for (const std::uint32_t point : points) {
        if (point >= map.file.size()) continue;
        const std::uint16_t f = map.file[point];
        if (!looked[f]) {
            looked[f] = true;
            const MapFolderFile& file = map.files[f];
            if (file.stream) {
                for (std::size_t s = 0; s < loaded.streams.size(); ++s)
                    if (loaded.streams[s].place == file.place) files[f] = edit::InstanceRef{edit::InstanceIn::Stream, s, 0};
            } else {
                for (std::size_t t = 0; t < loaded.texts.size(); ++t)
                    if (loaded.texts[t].place == file.place) files[f] = edit::InstanceRef{edit::InstanceIn::Text, t, 0};
            }
        }
        if (!files[f]) continue;
        edit::InstanceRef ref = *files[f];
        // Undoes the file's offset: point 7 in a file starting at 5 is index 2, the third
        // instance.
        ref.index = point - map.files[f].first;
        const std::size_t count = ref.in == edit::InstanceIn::Text ? loaded.texts[ref.file].insts.size()
                                                                   : loaded.streams[ref.file].records.size();
        // The loaded file may hold fewer instances than the map shows. If it has only two, index 2
        // is dropped here, so the result can be shorter than points.
        if (ref.index < count) refs.push_back(ref);
    }
    return refs;
}

std::vector<std::uint32_t> FolderPointsOf(const game::LoadedFolder& loaded, const MapFolder& map,
                                          std::span<const edit::InstanceRef> refs,
                                          const std::optional<edit::InstanceRef>& open) {
    std::vector<std::uint32_t> points;
    if (refs.empty()) return points;
    // The map's file of each place, found once.
    std::map<std::string_view, std::size_t> by_place;
    for (std::size_t f = 0; f < map.files.size(); ++f) by_place.emplace(map.files[f].place, f);
    for (const edit::InstanceRef& ref : refs) {
        // Compares kind and file only, so every instance of the open file's copy is skipped,
        // whatever its index.
        if (open && open->in == ref.in && open->file == ref.file) continue;
        const bool text = ref.in == edit::InstanceIn::Text;
        // Each kind has its own list, so the bound must come from the one that ref.in selects.
        if (ref.file >= (text ? loaded.texts.size() : loaded.streams.size())) continue;
        const auto found = by_place.find(text ? loaded.texts[ref.file].place : loaded.streams[ref.file].place);
        if (found == by_place.end() || ref.index >= map.files[found->second].count) continue;
        // The reverse of FolderPointRefs: index 2 in a file starting at 5 is point 7. The check
        // against count keeps the sum from running into the next file's points.
        points.push_back(map.files[found->second].first + static_cast<std::uint32_t>(ref.index));
    }
    return points;
}

std::optional<edit::InstanceRef> OpenFileInFolder(const game::LoadedFolder& loaded, std::string_view open_name,
                                                  std::size_t instances) {
    const std::string key = check::NameKey(open_name);
    // The first file with the name decides, and text files come before streams. If it has 10
    // instances and the open file 12, the answer is nothing, even if a later file of that name has
    // 12.
    for (std::size_t t = 0; t < loaded.texts.size(); ++t)
        if (check::NameKey(loaded.texts[t].name) == key)
            return loaded.texts[t].insts.size() == instances
                       ? std::optional(edit::InstanceRef{edit::InstanceIn::Text, t, 0})
                       : std::nullopt;
    for (std::size_t s = 0; s < loaded.streams.size(); ++s)
        if (check::NameKey(loaded.streams[s].name) == key)
            return loaded.streams[s].records.size() == instances
                       ? std::optional(edit::InstanceRef{edit::InstanceIn::Stream, s, 0})
                       : std::nullopt;
    return std::nullopt;
}

std::vector<edit::InstanceRef> OpenPointRefs(const edit::InstanceRef& in, std::span<const std::uint32_t> points) {
    std::vector<edit::InstanceRef> refs;
    refs.reserve(points.size());
    // The point is taken as the index without a check, so points 0 and 2 in stream 4 become
    // records 0 and 2 of stream 4. The index inside `in` is ignored.
    for (const std::uint32_t point : points) refs.push_back({in.in, in.file, point});
    return refs;
}

}  // namespace velmora
