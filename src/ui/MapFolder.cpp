/*
 * Flattens the instances of a game folder's text IPLs and archived stream IPLs into one set of
 * parallel arrays for the map. ReadMapFolder walks the files in folder order; for an IPL it takes,
 * the Builder opens a file entry, then adds its instances one by one, and Finish sets the totals
 * once at the end. The same index in the point arrays, `number` and `file` means the same
 * instance, so whatever adds to one has to add to all.
 */
#include "MapFolder.h"

#include <algorithm>
#include <limits>

#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "game/folder.h"
#include "io/work_progress.h"
#include "ipl/binary_format.h"

namespace velmora {

namespace {

// Takes both kinds of slash: "maps\a/b.ipl" gives "b.ipl", and a place without a slash is returned
// whole. The result is a view into `place` and lives no longer than it.
std::string_view FileNameOf(std::string_view place) {
    const std::size_t slash = place.find_last_of("/\\");
    return slash == std::string_view::npos ? place : place.substr(slash + 1);
}

class Builder {
public:
    explicit Builder(MapFolder& folder) : folder_(folder), points_(folder.points) {}

    // Opens the next file; false when no more fit the file index.
    bool Open(std::string place, std::string_view name, bool stream) {
        // `file` holds 16-bit indices, so 65536 files fit: with 65535 present the next gets index
        // 65535, with 65536 it is refused. Callers must then add no points, as Add credits them to
        // the last file opened.
        if (folder_.files.size() > std::numeric_limits<std::uint16_t>::max()) return false;
        // The entry starts at the current point count and Add raises its own count, so a file's
        // points are one unbroken run.
        folder_.files.push_back({std::move(place), std::string(name), stream,
                                 static_cast<std::uint32_t>(points_.size()), 0});
        return true;
    }

    void Add(float x, float y, float z, std::int32_t model, std::int32_t lod, std::uint32_t interior,
             std::uint32_t number, bool readable) {
        // An unreadable instance is still stored, only flagged: dropping it would shift the
        // instances after it against the positions a LOD counts by.
        const std::uint8_t flags = readable ? MapPoints::PlaceFlags(x, y) : std::uint8_t{kNoPosition};
        points_.x.push_back(x);
        points_.y.push_back(y);
        points_.z.push_back(z);
        points_.model.push_back(model);
        points_.lod.push_back(lod);
        points_.interior.push_back(interior);
        points_.flags.push_back(flags);
        folder_.number.push_back(number);
        folder_.file.push_back(static_cast<std::uint16_t>(folder_.files.size() - 1));
        ++folder_.files.back().count;
        if (flags & kNoPosition) {
            ++points_.no_position_instances;
            return;
        }
        // The low byte alone is the area: interior 269 (0x10D) marks area 13, as interior 13 does.
        // Points without a position have returned above, so they add no area and do not stretch
        // the bounds.
        used_area_[interior & 0xFF] = true;
        const std::size_t point = points_.size() - 1;
        points_.bounds.Hold(points_.PlaceX(point), points_.PlaceY(point));
    }

    void Finish() {
        points_.instances = points_.size();
        points_.first_car_row = points_.size() + 3;
        // Going through the flags in order gives the areas ascending and without duplicates.
        for (int area = 0; area < 256; ++area)
            if (used_area_[area]) points_.areas.push_back(area);
        // Built by appending: no slack left in the arrays the map keeps.
        points_.ForEachArray([](auto& array) { array.shrink_to_fit(); });
        folder_.number.shrink_to_fit();
        folder_.file.shrink_to_fit();
    }

private:
    MapFolder& folder_;
    MapPoints& points_;
    bool used_area_[256] = {};
};

void AddTextIpl(Builder& builder, MapFolder& folder, const game::FolderFile& file) {
    const std::string_view name = FileNameOf(file.place);
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    // The check's reader, so the map numbers instances as a LOD counts them.
    std::vector<check::Finding> findings;  // the check's business, not the map's
    const check::TextIpl ipl = check::ReadTextIpl(file.place, name, text, findings);
    // A file refused here is not added to `texts` either, so FindText finds only texts whose
    // instances are on the map.
    if (!builder.Open(file.place, name, false)) return;
    for (const check::TextInstance& instance : ipl.instances)
        builder.Add(instance.position[0], instance.position[1], instance.position[2], instance.model_id,
                    instance.lod, static_cast<std::uint32_t>(instance.interior),
                    static_cast<std::uint32_t>(instance.line), instance.read);
    folder.texts.push_back({file.place, std::string(name), std::string(text)});
}

void AddStreamIpl(Builder& builder, const game::FolderFile& archive, const game::ArchiveIpl& ipl) {
    // The size is tested first so that the comparison cannot run past a short entry. An entry that
    // is not binary is skipped before a file index is spent on it.
    if (ipl.bytes.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), ipl.bytes.begin())) return;
    const MapPoints points = ReadMapPoints(ipl.bytes, std::numeric_limits<std::size_t>::max());
    if (!builder.Open(ipl.place, archive.entries[ipl.entry].name, true)) return;
    // Stops at the instance count, not the array size, so points stored after the instances are
    // left out. Numbers start at 1: index 0 becomes record 1.
    for (std::size_t i = 0; i < points.instances; ++i)
        builder.Add(points.x[i], points.y[i], points.z[i], points.model[i], points.lod[i], points.interior[i],
                    static_cast<std::uint32_t>(i + 1), true);
}

}  // namespace

// Names match by their key, and the first in folder order wins. The pointer is into `texts` and
// holds only while that vector is unchanged.
const MapFolder::TextIpl* MapFolder::FindText(std::string_view name) const {
    const std::string key = check::NameKey(name);
    for (const TextIpl& text : texts)
        if (check::NameKey(text.name) == key) return &text;
    return nullptr;
}

std::size_t MapFolder::MemoryBytes() const noexcept {
    std::size_t bytes = points.MemoryBytes() + number.capacity() * sizeof(std::uint32_t) +
                        file.capacity() * sizeof(std::uint16_t) + files.capacity() * sizeof(MapFolderFile) +
                        texts.capacity() * sizeof(TextIpl);
    for (const MapFolderFile& f : files) bytes += f.place.capacity() + f.name.capacity();
    for (const TextIpl& t : texts) bytes += t.place.capacity() + t.name.capacity() + t.text.capacity();
    return bytes;
}

std::shared_ptr<MapFolder> ReadMapFolder(const game::GameFolder& folder, const std::function<bool()>& go_on) {
    auto map = std::make_shared<MapFolder>();
    Builder builder(*map);
    for (const game::FolderFile& file : folder.files) {
        // Asked before each file, even one that is then skipped; an empty function means the
        // reading cannot be cancelled. The throw discards the half-built map.
        if (go_on && !go_on()) throw Cancelled();
        if (!file.failure.empty()) continue;
        if (file.listed.kind == game::ListedKind::TextIpl) {
            AddTextIpl(builder, *map, file);
        } else if (file.listed.kind == game::ListedKind::Archive) {
            for (const game::ArchiveIpl& ipl : file.ipls)
                if (ipl.failure.empty()) AddStreamIpl(builder, file, ipl);
        }
    }
    builder.Finish();
    return map;
}

}  // namespace velmora
