#include "game/lod_position.h"

#include <cmath>
#include <algorithm>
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

// A LOD the detection weighs: a read instance, or past the last one, where
// a removed line pushes the links to the last objects.
bool Weighed(const check::TextIpl& text, std::int64_t lod) noexcept {
    return ReadInstance(text, lod) || lod >= static_cast<std::int64_t>(text.instances.size());
}

bool AtPlaces(const LodLink& link, const check::TextIpl& text, std::int64_t places) {
    const check::TextInstance* own = ReadInstance(text, link.lod - places);
    return own && SamePlace(own->numbers.position, link.position);
}

// What one link says of a shift by the chosen number of places.
struct LinkVote {
    std::int32_t lod = 0;
    std::size_t link = 0;
    bool in_place = false;
    bool shifted = false;  // an instance at its position the chosen places before its LOD
    bool other = false;    // misplaced, and shifted by another number only
};

// The number of places most misplaced links are shifted by; 0 when none is.
std::int64_t MostCommonShift(std::span<const LodLink> links, const check::TextIpl& text,
                             std::vector<std::vector<std::int64_t>>& shifts) {
    std::map<std::int64_t, std::size_t> votes;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!Weighed(text, links[i].lod) || StandsAtLod(links[i], text)) continue;
        for (std::int64_t places = -kShiftSearch; places <= kShiftSearch; ++places)
            if (places != 0 && AtPlaces(links[i], text, places)) {
                shifts[i].push_back(places);
                ++votes[places];
            }
    }
    std::int64_t best = 0;
    std::size_t best_votes = 0;
    for (const auto& [places, count] : votes) {
        const auto size = [](std::int64_t p) { return p < 0 ? -p : p; };
        if (count > best_votes || (count == best_votes && size(places) < size(best))) {
            best = places;
            best_votes = count;
        }
    }
    return best;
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

bool StandsAtLod(const LodLink& link, const check::TextIpl& text) noexcept {
    const check::TextInstance* target = ReadInstance(text, link.lod);
    return target && SamePlace(target->numbers.position, link.position);
}

std::optional<LodShift> FindLodShift(std::span<const LodLink> links, const check::TextIpl& text) {
    std::vector<std::vector<std::int64_t>> shifts(links.size());
    const std::int64_t places = MostCommonShift(links, text, shifts);
    if (places == 0) return {};
    std::vector<LinkVote> votes;
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (!Weighed(text, links[i].lod)) continue;
        LinkVote vote{links[i].lod, i, StandsAtLod(links[i], text), false, false};
        vote.shifted = vote.in_place ? AtPlaces(links[i], text, places)
                                     : std::find(shifts[i].begin(), shifts[i].end(), places) != shifts[i].end();
        vote.other = !vote.in_place && !vote.shifted && !shifts[i].empty();
        votes.push_back(vote);
    }
    std::stable_sort(votes.begin(), votes.end(),
                     [](const LinkVote& a, const LinkVote& b) { return a.lod < b.lod; });
    // The links from `first` on are taken as shifted, those before as in
    // place; a boundary falls only between two LODs. Each link that says
    // otherwise disagrees; the first boundary with the fewest wins, so that
    // a link shifted onto another object at its own spot right behind the
    // edit still counts as shifted.
    std::size_t disagree = 0;
    for (const LinkVote& vote : votes) disagree += (vote.in_place && !vote.shifted) || vote.other;
    std::size_t best = disagree, first = 0;
    for (std::size_t i = 0; i < votes.size();) {
        std::size_t j = i;
        for (; j < votes.size() && votes[j].lod == votes[i].lod; ++j) {
            const LinkVote& vote = votes[j];
            disagree -= vote.in_place && !vote.shifted;
            disagree += vote.shifted && !vote.in_place;
        }
        i = j;
        if (disagree < best) {
            best = disagree;
            first = j;
        }
    }
    LodShift shift;
    shift.places = places;
    const auto last = static_cast<std::int64_t>(text.instances.size()) - 1;
    shift.first_moved = last + 1;
    bool reaches_last = false;
    for (std::size_t i = first; i < votes.size(); ++i) {
        if (!votes[i].shifted) continue;
        shift.links.push_back(votes[i].link);
        shift.first_moved = std::min<std::int64_t>(shift.first_moved, votes[i].lod - places);
        reaches_last = reaches_last || votes[i].lod - places == last;
    }
    // A link in front of the boundary that stands at its LOD disagrees too
    // when that LOD lies where the edit took lines out or put them in.
    const std::int64_t edited_from = shift.first_moved + std::min<std::int64_t>(places, 0);
    for (std::size_t i = 0; i < first; ++i)
        best += votes[i].in_place && !votes[i].shifted && votes[i].lod >= edited_from;
    // An edit among the last lines leaves fewer links behind it to show it:
    // one is enough when it reaches the last instance and none disagrees.
    const std::size_t fewest = reaches_last ? 1 : kFewestShifted;
    if (shift.links.size() < fewest || best * 4 >= shift.links.size()) return {};
    std::sort(shift.links.begin(), shift.links.end());
    shift.behind_line = shift.first_moved > 0
                            ? text.instances[static_cast<std::size_t>(shift.first_moved - 1)].line
                            : text.inst_opened_at;
    return shift;
}

std::string LodShiftMessage(const LodShift& shift, std::string_view text_name) {
    const std::int64_t places = shift.places < 0 ? -shift.places : shift.places;
    const bool removed = shift.places > 0;
    const bool one = shift.links.size() == 1;
    std::string message = "warning: " + std::to_string(shift.links.size()) + (one ? " LOD points " : " LODs point ") +
                          std::to_string(places) + (places == 1 ? " place " : " places ") +
                          (removed ? "past" : "before") + " an instance at " + (one ? "its" : "their") +
                          " own position in " + std::string(text_name) + (one ? ", behind line " : ", every one behind line ") +
                          std::to_string(shift.behind_line) + ": ";
    if (places == 1)
        message += removed ? "was a line removed there?" : "was a line added there?";
    else
        message += "were " + std::to_string(places) + " lines " + (removed ? "removed" : "added") +
                   " there?";
    return message;
}

}  // namespace velmora::game
