/*
 * Turns a request on chosen instances into a plan of changes and has it made into new file bytes.
 * The editing functions share one path: StartEdit gives an empty plan, entries are marked in it,
 * mostly through ChangeOf, and FinishEdit re-points links, rewrites files and reports. The folder
 * is read and not changed, so positions and LODs are those from before the edit. Where `with_lods`
 * is asked for, WithLods first widens the choice by LODs that no instance outside it links to.
 * Select and FindIplFile plan nothing; they find the refs the others take.
 */
#include "edit/edits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "check/stream_name.h"
#include "edit/turn.h"
#include "ipl/ascii_case.h"

namespace velmora::edit {

namespace {

// Model -1 matches any model. Interiors are compared by their low byte, so a field of 1037 (0x40D)
// matches a wanted 13.
bool Matches(const Instance& instance, const Selection& selection) {
    if (selection.model != -1 && instance.model_id != selection.model) return false;
    if (selection.interior && (instance.interior & 0xFF) != (*selection.interior & 0xFF)) return false;
    // The sphere includes its surface: an instance 3 and 4 units off on two axes is 5 away and
    // matches a radius of 5.
    long double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const long double d = static_cast<long double>(instance.position[i]) - selection.centre[i];
        const long double dd = d * d;
        sum = sum + dd;
    }
    // A NaN position is within no sphere.
    return std::sqrt(sum) <= selection.radius;
}

// Every instance whose LOD indexes text IPL `t`, with that LOD: its own
// lines, then its stream IPLs' records.
template <typename Visit>
void ForEachLinkInto(const game::LoadedFolder& folder, std::span<const std::size_t> streams, std::size_t t,
                     const Visit& visit) {
    // The links of `streams` are visited without comparing the LOD's file with `t`, so the caller
    // must pass the streams that belong to this text IPL.
    const game::TextIplFile& text = folder.texts[t];
    for (std::size_t i = 0; i < text.insts.size(); ++i)
        if (auto lod = LodOf(folder, {InstanceIn::Text, t, i})) visit(InstanceRef{InstanceIn::Text, t, i}, *lod);
    for (const std::size_t s : streams)
        for (std::size_t r = 0; r < folder.streams[s].records.size(); ++r)
            if (auto lod = LodOf(folder, {InstanceIn::Stream, s, r})) visit(InstanceRef{InstanceIn::Stream, s, r}, *lod);
}

// The LODs that serve only `chosen` instances (no other instance links to
// them), and the LODs of those in turn.
std::vector<InstanceRef> LodsOnlyOf(const game::LoadedFolder& folder, std::vector<InstanceRef> chosen) {
    // Sorted for the binary search in is_chosen; the list is taken by value, so the caller's order
    // stays as it was.
    std::sort(chosen.begin(), chosen.end());
    const auto is_chosen = [&](const InstanceRef& ref) { return std::binary_search(chosen.begin(), chosen.end(), ref); };
    std::vector<std::size_t> texts;
    for (const InstanceRef& ref : chosen)
        if (auto lod = LodOf(folder, ref)) texts.push_back(lod->file);
    // Many chosen instances link into the same text IPL; without the duplicates taken out, its
    // LODs would be gathered once per link.
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    const std::vector<std::vector<std::size_t>> streams = StreamsByText(folder);
    std::vector<InstanceRef> lods;
    for (const std::size_t t : texts) {
        // Links into each inst line from instances not chosen; the chosen
        // links are followed round by round, LODs of LODs too.
        const std::size_t count = folder.texts[t].insts.size();
        std::vector<std::size_t> others(count, 0);
        std::vector<InstanceRef> round;
        ForEachLinkInto(folder, streams[t], t, [&](const InstanceRef& ref, const InstanceRef& lod) {
            if (!is_chosen(ref)) ++others[lod.index];
            else round.push_back(ref);
        });
        std::vector<bool> taken(count, false);
        while (!round.empty()) {
            std::vector<InstanceRef> next;
            for (const InstanceRef& ref : round) {
                const std::optional<InstanceRef> lod = LodOf(folder, ref);
                // `taken` keeps a LOD shared by two chosen instances from being listed twice, and
                // a LOD that was itself chosen is already in the caller's list.
                if (!lod || others[lod->index] > 0 || taken[lod->index] || is_chosen(*lod)) continue;
                taken[lod->index] = true;
                lods.push_back(*lod);
                next.push_back(*lod);
            }
            round = std::move(next);
        }
    }
    return lods;
}

// The LODs follow the given instances and repeat none of them. Without `with_lods` the list is
// returned as given.
std::vector<InstanceRef> WithLods(const game::LoadedFolder& folder, std::span<const InstanceRef> instances, bool with_lods) {
    std::vector<InstanceRef> all(instances.begin(), instances.end());
    if (!with_lods) return all;
    const std::vector<InstanceRef> lods = LodsOnlyOf(folder, all);
    all.insert(all.end(), lods.begin(), lods.end());
    return all;
}

}  // namespace

std::vector<InstanceRef> Select(const game::LoadedFolder& folder, const Selection& selection) {
    std::vector<InstanceRef> selected;
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        for (std::size_t i = 0; i < folder.texts[t].insts.size(); ++i) {
            const game::InstLine& line = folder.texts[t].insts[i];
            // `read` is tested first, because the numbers of a line that did not read in full mean
            // nothing.
            if (line.read && Matches(line.numbers, selection)) selected.push_back({InstanceIn::Text, t, i});
        }
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        for (std::size_t r = 0; r < folder.streams[s].records.size(); ++r)
            if (Matches(folder.streams[s].records[r].numbers(), selection))
                selected.push_back({InstanceIn::Stream, s, r});
    return selected;
}

// Just marks the instances; the indexes that shift because lines are gone are worked out in
// FinishEdit.
EditOutcome Remove(const game::LoadedFolder& folder, std::span<const InstanceRef> instances, const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods)) ChangeOf(edit, folder, ref).removed = true;
    return FinishEdit(folder, std::move(edit), options.limits);
}

EditOutcome Move(const game::LoadedFolder& folder, std::span<const InstanceRef> instances,
                 const std::array<long double, 3>& by, const EditOptions& options) {
    // The shift starts from the position in the folder, not from the plan, so an instance listed
    // twice still moves once.
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods))
        ChangeOf(edit, folder, ref).position = Shifted(ValuesOf(folder, ref).position, by);
    return FinishEdit(folder, std::move(edit), options.limits);
}

EditOutcome Turn(const game::LoadedFolder& folder, std::span<const InstanceRef> instances, long double degrees,
                 const EditOptions& options) {
    // The centre of the instances chosen, their LODs left out.
    std::array<long double, 2> low{std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity()};
    // Starting from infinities lets the first instance set both bounds. A NaN coordinate fails
    // both comparisons and leaves the box as it is. With no instances the centre is NaN, but then
    // there is nothing to turn.
    std::array<long double, 2> high{-low[0], -low[1]};
    for (const InstanceRef& ref : instances) {
        const Instance values = ValuesOf(folder, ref);
        for (std::size_t i = 0; i < 2; ++i) {
            low[i] = std::min<long double>(low[i], values.position[i]);
            high[i] = std::max<long double>(high[i], values.position[i]);
        }
    }
    // This is the middle of the box, not the average: x values of 10, 12 and 30 give 20.
    const std::array<long double, 2> centre{(low[0] + high[0]) / 2.0L, (low[1] + high[1]) / 2.0L};
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods)) {
        const Instance values = ValuesOf(folder, ref);
        // LODs turn about the same centre as the instances, though they did not count towards it,
        // so they stay in place relative to them.
        const Placement turned = TurnedAbout({values.position, values.rotation}, centre, degrees);
        InstanceChange& change = ChangeOf(edit, folder, ref);
        change.position = turned.position;
        change.rotation = turned.rotation;
    }
    return FinishEdit(folder, std::move(edit), options.limits);
}

// `into.file` is used unchecked and must name a file of this folder, as a ref from FindIplFile
// does.
EditOutcome Add(const game::LoadedFolder& folder, const InstanceRef& into, std::span<const Instance> instances,
                const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    auto& added = into.in == InstanceIn::Text ? edit.added_to_texts[into.file] : edit.added_to_streams[into.file];
    added.assign(instances.begin(), instances.end());
    return FinishEdit(folder, std::move(edit), options.limits);
}

// The first match wins, text IPLs before stream IPLs. When two archives hold an entry of the same
// name, the full place tells them apart. The index 0 carries no meaning, as the file may have no
// instances.
std::optional<InstanceRef> FindIplFile(const game::LoadedFolder& folder, std::string_view place_or_name) {
    const auto same = [&](std::string_view place, std::string_view name) {
        return EqualIgnoringAsciiCase(place, place_or_name) || EqualIgnoringAsciiCase(name, place_or_name);
    };
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        if (same(folder.texts[t].place, folder.texts[t].name)) return InstanceRef{InstanceIn::Text, t, 0};
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        if (same(folder.streams[s].place, folder.streams[s].name)) return InstanceRef{InstanceIn::Stream, s, 0};
    return {};
}

DriftRepair FixLodDrift(const game::LoadedFolder& folder, const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    // Has a finding written for each link re-pointed, where the other edits just count them.
    edit.say_repointed = true;
    DriftRepair repair;
    const auto ref_of = [](const game::LinkPlace& place) {
        return InstanceRef{place.stream ? InstanceIn::Stream : InstanceIn::Text, place.ipl, place.index};
    };
    for (const game::LodDrift& drift : folder.drifts) {
        // Asked before anything is planned, because FinishEdit throws on a changed stream IPL that
        // cannot be rewritten. This way its links end up in `left` and the other drifts are still
        // repaired.
        const std::optional<std::string> problem =
            drift.ipl.stream ? RewriteProblem(folder.streams[drift.ipl.ipl]) : std::nullopt;
        for (const game::LodRepair& fix : drift.repairs) {
            if (problem) {
                repair.left.push_back(LinkFinding(folder, ref_of(fix.link),
                                                  "LOD " + std::to_string(fix.lod) + " cannot be re-pointed: " + *problem));
                continue;
            }
            // `new_lod` can go in as it is: this plan removes no line, so the indexes into the
            // text IPL stay the same.
            ChangeOf(edit, folder, ref_of(fix.link)).lod = fix.new_lod;
        }
        for (const game::LodLeftAlone& left : drift.left_alone)
            repair.left.push_back(LinkFinding(folder, ref_of(left.link),
                                              "LOD " + std::to_string(left.lod) + " cannot be re-pointed: " + left.reason));
    }
    repair.outcome = FinishEdit(folder, std::move(edit), options.limits);
    return repair;
}

}  // namespace velmora::edit
