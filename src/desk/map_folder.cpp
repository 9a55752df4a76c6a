/*
 * Flattens a loaded game folder into the map's parallel arrays. ReadMapFolder counts the points,
 * has Builder reserve room for them, then walks the folder's files in order, while AddTextIpl and
 * AddStreamIpl open a file entry and append its instances. Builder writes straight into the
 * MapFolder it was given, and its Finish must come last, as it fills in the totals and the area
 * list.
 */
#include "map_folder.h"

#include <algorithm>
#include <limits>

#include "check/stream_name.h"
#include "game/loaded_folder.h"
#include "io/work_progress.h"

namespace velmora {

namespace {

// Holds references only, so the MapFolder must outlive it. Add files its point under the entry
// opened last, hence Open has to succeed first: with `files` empty there is no entry to count in.
class Builder {
public:
    explicit Builder(MapFolder& folder) : folder_(folder), points_(folder.points) {}

    // Room for every point at once: the map builds this again after each edit.
    void Reserve(std::size_t points) {
        points_.ForEachArray([points](auto& array) { array.reserve(points); });
        folder_.number.reserve(points);
        folder_.file.reserve(points);
    }

    // Opens the next file; false when no more fit the file index.
    bool Open(std::string place, std::string_view name, bool stream) {
        // The index is 16 bits wide: with 65535 entries the next one gets index 65535 and still
        // fits, with 65536 the file is refused.
        if (folder_.files.size() > std::numeric_limits<std::uint16_t>::max()) return false;
        folder_.files.push_back({std::move(place), std::string(name), stream,
                                 static_cast<std::uint32_t>(points_.size()), 0});
        return true;
    }

    void Add(float x, float y, float z, std::int32_t model, std::int32_t lod, std::uint32_t interior,
             std::uint32_t number, bool readable) {
        // An unreadable line is stored with whatever numbers it has but flagged as having no
        // position, so a file's points still match its instance lines one for one.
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
        // Only points with a place get here, so an area used solely by unplaced instances is not
        // listed. The low 8 bits are the area: 1037 is 0x40D and gives 13.
        used_area_[interior & 0xFF] = true;
        const std::size_t point = points_.size() - 1;
        points_.bounds.Hold(points_.PlaceX(point), points_.PlaceY(point));
    }

    void Finish() {
        points_.instances = points_.size();
        // Row 0 is "inst", then come the instances, "end" and "cars": with 10 points the first car
        // row would be 13.
        points_.first_car_row = points_.size() + 3;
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

void AddTextIpl(Builder& builder, MapFolder& folder, const game::TextIplFile& text) {
    if (!builder.Open(text.place, text.name, false)) return;
    for (const game::InstLine& line : text.insts) {
        const InstanceNumbers& n = line.numbers;
        builder.Add(n.position[0], n.position[1], n.position[2], n.model_id, n.lod,
                    static_cast<std::uint32_t>(n.interior), static_cast<std::uint32_t>(line.line), line.read);
    }
    folder.texts.push_back({text.place, text.name, LodTargetsOf(text.read)});
}

void AddStreamIpl(Builder& builder, const game::StreamIpl& stream) {
    if (!builder.Open(stream.place, stream.name, true)) return;
    for (std::size_t r = 0; r < stream.records.size(); ++r) {
        const InstanceNumbers n = stream.records[r].numbers();
        builder.Add(n.position[0], n.position[1], n.position[2], n.model_id, n.lod,
                    static_cast<std::uint32_t>(n.interior), static_cast<std::uint32_t>(r + 1), true);
    }
}

}  // namespace

const MapFolder::TextIpl* MapFolder::TextIplNamed(std::string_view name) const {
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
    for (const TextIpl& t : texts) {
        bytes += t.place.capacity() + t.name.capacity() + t.lods.capacity() * sizeof(LodTarget);
        // A string of capacity 15 or less is taken to keep its characters inside the object, which
        // sizeof(LodTarget) has already counted.
        for (const LodTarget& lod : t.lods)
            bytes += (lod.id.capacity() > 15 ? lod.id.capacity() : 0) +
                     (lod.model.capacity() > 15 ? lod.model.capacity() : 0);
    }
    return bytes;
}

std::shared_ptr<MapFolder> ReadMapFolder(const game::LoadedFolder& folder, const std::function<bool()>& go_on) {
    auto map = std::make_shared<MapFolder>();
    Builder builder(*map);
    std::size_t points = 0;
    for (const game::TextIplFile& text : folder.texts) points += text.insts.size();
    for (const game::StreamIpl& stream : folder.streams) points += stream.records.size();
    builder.Reserve(points);
    // Text IPLs and archives in load order, each archive's stream IPLs in its entry order.
    std::size_t next_stream = 0;
    // Both cursors only move forward, so texts and streams must be ordered by file index: an entry
    // whose file has been passed would hold up its cursor, and those after it would be left out.
    std::size_t next_text = 0;
    for (std::size_t f = 0; f < folder.folder->files.size(); ++f) {
        if (go_on && !go_on()) throw Cancelled();
        if (next_text < folder.texts.size() && folder.texts[next_text].file == f)
            AddTextIpl(builder, *map, folder.texts[next_text++]);
        for (; next_stream < folder.streams.size() &&
               folder.archives[folder.streams[next_stream].archive].file == f;
             ++next_stream)
            AddStreamIpl(builder, folder.streams[next_stream]);
    }
    builder.Finish();
    return map;
}

}  // namespace velmora
