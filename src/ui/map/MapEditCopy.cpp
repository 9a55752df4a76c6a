/*
 * Copying reads the instances' present values from the loaded folder and settles on one
 * destination file; PlacedAt later shifts those stored values without needing the folder. A LOD
 * counts lines of one text IPL, so it survives only where source and destination share that text
 * IPL.
 */
#include "MapEditCopy.h"

#include <algorithm>

namespace velmora {

namespace {

// The text IPL whose inst lines an instance's LOD counts.
std::optional<std::size_t> LodSpaceOf(const game::LoadedFolder& folder, const edit::InstanceRef& ref) {
    if (ref.in == edit::InstanceIn::Text) return ref.file;
    return folder.streams[ref.file].text;
}

}  // namespace

CopiedInstances CopyInstances(const game::LoadedFolder& folder, std::span<const edit::InstanceRef> copied,
                              const std::optional<edit::InstanceRef>& open_file) {
    CopiedInstances out;
    const bool all_open = open_file && open_file->in == edit::InstanceIn::Stream &&
                          std::all_of(copied.begin(), copied.end(), [&](const edit::InstanceRef& ref) {
                              return ref.in == open_file->in && ref.file == open_file->file;
                          });
    // front() needs at least one copied instance, and all_of above is true for an empty span, so
    // the caller must rule that out.
    const edit::InstanceRef& first = copied.front();
    if (all_open)
        out.into = {open_file->in, open_file->file, 0};
    else if (const std::optional<std::size_t> text = LodSpaceOf(folder, first))
        out.into = {edit::InstanceIn::Text, *text, 0};
    else
        out.into = {first.in, first.file, 0};
    const std::optional<std::size_t> target = LodSpaceOf(folder, out.into);
    for (const edit::InstanceRef& ref : copied) {
        edit::Instance values = edit::ValuesOf(folder, ref);
        // With text IPL 2 as target, a line of it and a record of a stream paired with it keep
        // their LODs, while a line of text IPL 5 gets -1. Without a target, two empty optionals
        // would compare equal, hence the first test.
        if (!target || LodSpaceOf(folder, ref) != target) values.lod = -1;
        out.instances.push_back(values);
    }
    return out;
}

std::vector<edit::Instance> PlacedAt(const CopiedInstances& copied, long double x, long double y) {
    std::vector<edit::Instance> placed = copied.instances;
    if (placed.empty()) return placed;
    long double min_x = placed[0].position[0], max_x = min_x, min_y = placed[0].position[1], max_y = min_y;
    for (const edit::Instance& instance : placed) {
        min_x = std::min<long double>(min_x, instance.position[0]);
        max_x = std::max<long double>(max_x, instance.position[0]);
        min_y = std::min<long double>(min_y, instance.position[1]);
        max_y = std::max<long double>(max_y, instance.position[1]);
    }
    // The middle of the extent counts, not the average: x at 0, 10 and 40 has its centre at 20, so
    // pasting at 100 adds 80 to each.
    const long double by_x = x - (min_x + max_x) / 2, by_y = y - (min_y + max_y) / 2;
    for (edit::Instance& instance : placed) {
        instance.position[0] = static_cast<float>(instance.position[0] + by_x);
        instance.position[1] = static_cast<float>(instance.position[1] + by_y);
    }
    return placed;
}

}  // namespace velmora
