#include "MapEditTargets.h"

#include "desk/map_folder.h"
#include "check/stream_name.h"

namespace velmora {

std::vector<edit::InstanceRef> FolderPointRefs(const game::LoadedFolder& loaded, const MapFolder& map,
                                               std::span<const std::uint32_t> points) {
    std::vector<edit::InstanceRef> refs;
    refs.reserve(points.size());
    // The map's files in the loaded folder, found by place once each.
    std::vector<std::optional<edit::InstanceRef>> files(map.files.size());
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
        ref.index = point - map.files[f].first;
        const std::size_t count = ref.in == edit::InstanceIn::Text ? loaded.texts[ref.file].insts.size()
                                                                   : loaded.streams[ref.file].records.size();
        if (ref.index < count) refs.push_back(ref);
    }
    return refs;
}

std::optional<edit::InstanceRef> OpenFileInFolder(const game::LoadedFolder& loaded, std::string_view open_name,
                                                  std::size_t instances) {
    const std::string key = check::NameKey(open_name);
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
    for (const std::uint32_t point : points) refs.push_back({in.in, in.file, point});
    return refs;
}

}  // namespace velmora
