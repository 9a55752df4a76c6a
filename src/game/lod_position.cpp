#include "game/lod_position.h"

#include <cmath>
#include <map>

namespace velmora::game {

namespace {

bool SamePlace(const Position& a, const Position& b) noexcept {
    return Distance(a, b) <= kSamePlace;
}

// The instance at index `index` when it was read.
const check::TextInstance* ReadInstance(const check::TextIpl& text, std::int64_t index) noexcept {
    if (index < 0 || index >= static_cast<std::int64_t>(text.instances.size())) return nullptr;
    const check::TextInstance& instance = text.instances[static_cast<std::size_t>(index)];
    return instance.read ? &instance : nullptr;
}

// How many places past an instance at its own position the link points:
// the nearest such instance within the search, or nothing.
std::optional<std::int64_t> PlacesPast(const LodLink& link, const check::TextIpl& text) {
    for (std::int64_t distance = 1; distance <= kShiftSearch; ++distance)
        for (const std::int64_t places : {distance, -distance}) {
            const check::TextInstance* own = ReadInstance(text, link.lod - places);
            if (own && SamePlace(own->position, link.position)) return places;
        }
    return {};
}

}  // namespace

long double Distance(const Position& a, const Position& b) noexcept {
    const long double dx = static_cast<long double>(a[0]) - static_cast<long double>(b[0]);
    const long double dy = static_cast<long double>(a[1]) - static_cast<long double>(b[1]);
    const long double dz = static_cast<long double>(a[2]) - static_cast<long double>(b[2]);
    const long double xx = dx * dx;
    const long double yy = dy * dy;
    const long double zz = dz * dz;
    const long double sum = xx + yy;
    return std::sqrt(sum + zz);
}

std::optional<LodShift> FindLodShift(std::span<const LodLink> links, const check::TextIpl& text) {
    // The misplaced links by how far they are shifted.
    std::map<std::int64_t, std::vector<std::size_t>> by_places;
    std::int64_t last_in_place = -1;  // the largest LOD of a link at its place
    for (std::size_t i = 0; i < links.size(); ++i) {
        const LodLink& link = links[i];
        const check::TextInstance* target = ReadInstance(text, link.lod);
        if (!target) continue;
        if (SamePlace(target->position, link.position)) {
            last_in_place = std::max<std::int64_t>(last_in_place, link.lod);
            continue;
        }
        if (const auto places = PlacesPast(link, text)) by_places[*places].push_back(i);
    }
    if (by_places.size() != 1) return {};
    auto& [places, shifted] = *by_places.begin();
    if (shifted.size() < kFewestShifted) return {};
    // The first instance that moved: every link at its place must point in
    // front of it, or the links tell of no single edit.
    std::int64_t first_moved = static_cast<std::int64_t>(text.instances.size());
    for (const std::size_t i : shifted) first_moved = std::min(first_moved, links[i].lod - places);
    if (last_in_place >= first_moved) return {};
    LodShift shift;
    shift.places = places;
    shift.links = std::move(shifted);
    shift.behind_line = first_moved > 0
                            ? text.instances[static_cast<std::size_t>(first_moved - 1)].line
                            : text.inst_opened_at;
    return shift;
}

std::string LodShiftMessage(const LodShift& shift, std::string_view text_name) {
    const std::int64_t places = shift.places < 0 ? -shift.places : shift.places;
    const bool removed = shift.places > 0;
    std::string message = "warning: " + std::to_string(shift.links.size()) + " LODs point " +
                          std::to_string(places) + (places == 1 ? " place " : " places ") +
                          (removed ? "past" : "before") +
                          " an instance at their own position in " + std::string(text_name) +
                          ", every one behind line " + std::to_string(shift.behind_line) + ": ";
    if (places == 1)
        message += removed ? "was a line removed there?" : "was a line added there?";
    else
        message += "were " + std::to_string(places) + " lines " + (removed ? "removed" : "added") +
                   " there?";
    return message;
}

}  // namespace velmora::game
