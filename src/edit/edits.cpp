#include "edit/edits.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "check/stream_name.h"
#include "check/text_ipl.h"
#include "edit/turn.h"
#include "game/lod_position.h"
#include "ipl/ascii_case.h"

namespace velmora::edit {

namespace {

bool Matches(const Instance& instance, const Selection& selection) {
    if (selection.model != -1 && instance.model != selection.model) return false;
    if (selection.interior && (instance.interior & 0xFF) != (*selection.interior & 0xFF)) return false;
    long double sum = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        const long double d = static_cast<long double>(instance.position[i]) - selection.centre[i];
        const long double dd = d * d;
        sum = sum + dd;
    }
    // A NaN position is within no sphere.
    return std::sqrt(sum) <= selection.radius;
}

// The text IPL a link of this instance indexes, and the index, when it resolves.
struct Target {
    std::size_t text = 0;
    std::size_t index = 0;
};

std::optional<std::size_t> TextOf(const EditableFolder& folder, const InstanceRef& ref) {
    if (ref.in == InstanceIn::Text) return ref.file;
    return folder.streams[ref.file].text;
}

std::optional<Target> LodTarget(const EditableFolder& folder, const InstanceRef& ref) {
    const std::optional<std::size_t> text = TextOf(folder, ref);
    if (!text) return {};
    if (ref.in == InstanceIn::Text && !folder.texts[ref.file].inst[ref.index].read) return {};
    const std::int32_t lod = ValuesOf(folder, ref).lod;
    if (lod < 0 || static_cast<std::size_t>(lod) >= folder.texts[*text].inst.size()) return {};
    return Target{*text, static_cast<std::size_t>(lod)};
}

// Every instance whose LOD indexes text IPL `t`: its own lines, then its stream IPLs' records.
template <typename Visit>
void ForEachLinkInto(const EditableFolder& folder, std::size_t t, const Visit& visit) {
    const TextIplFile& text = folder.texts[t];
    for (std::size_t i = 0; i < text.inst.size(); ++i)
        if (auto target = LodTarget(folder, {InstanceIn::Text, t, i})) visit(InstanceRef{InstanceIn::Text, t, i}, *target);
    for (const std::size_t s : text.streams)
        for (std::size_t r = 0; r < folder.streams[s].records.size(); ++r)
            if (auto target = LodTarget(folder, {InstanceIn::Stream, s, r}))
                visit(InstanceRef{InstanceIn::Stream, s, r}, *target);
}

// The LODs that serve only `chosen` instances (no other instance links to
// them), and the LODs of those in turn.
std::vector<InstanceRef> LodsOnlyOf(const EditableFolder& folder, std::vector<InstanceRef> chosen) {
    std::sort(chosen.begin(), chosen.end());
    const auto is_chosen = [&](const InstanceRef& ref) { return std::binary_search(chosen.begin(), chosen.end(), ref); };
    std::vector<std::optional<std::size_t>> texts;
    for (const InstanceRef& ref : chosen)
        if (auto target = LodTarget(folder, ref)) texts.push_back(target->text);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    std::vector<InstanceRef> lods;
    for (const auto& t : texts) {
        // Links into each instance of the text from instances not chosen; a
        // LOD chosen in a round stops counting for the next.
        std::vector<std::size_t> others(folder.texts[*t].inst.size(), 0);
        std::vector<std::vector<std::size_t>> from_chosen(folder.texts[*t].inst.size());
        std::vector<InstanceRef> round;
        ForEachLinkInto(folder, *t, [&](const InstanceRef& ref, const Target& target) {
            if (!is_chosen(ref)) ++others[target.index];
            else round.push_back(ref);
        });
        std::vector<bool> taken(folder.texts[*t].inst.size(), false);
        while (!round.empty()) {
            std::vector<InstanceRef> next;
            for (const InstanceRef& ref : round) {
                const std::optional<Target> target = LodTarget(folder, ref);
                if (!target || others[target->index] > 0 || taken[target->index]) continue;
                const InstanceRef lod{InstanceIn::Text, *t, target->index};
                if (is_chosen(lod)) continue;
                taken[target->index] = true;
                lods.push_back(lod);
                next.push_back(lod);
            }
            round = std::move(next);
        }
    }
    return lods;
}

std::vector<InstanceRef> WithLods(const EditableFolder& folder, std::span<const InstanceRef> instances, bool with_lods) {
    std::vector<InstanceRef> all(instances.begin(), instances.end());
    if (!with_lods) return all;
    const std::vector<InstanceRef> lods = LodsOnlyOf(folder, all);
    all.insert(all.end(), lods.begin(), lods.end());
    return all;
}

check::TextIpl AsCheckedText(const TextIplFile& text) {
    check::TextIpl checked;
    checked.name = text.name;
    checked.instances.reserve(text.inst.size());
    for (const InstLine& line : text.inst) {
        check::TextInstance& instance = checked.instances.emplace_back();
        instance.line = line.number;
        instance.read = line.read;
        instance.model_id = line.values.model;
        instance.interior = line.values.interior;
        instance.position = line.values.position;
        instance.lod = line.values.lod;
    }
    return checked;
}

}  // namespace

std::vector<InstanceRef> Select(const EditableFolder& folder, const Selection& selection) {
    std::vector<InstanceRef> selected;
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        for (std::size_t i = 0; i < folder.texts[t].inst.size(); ++i) {
            const InstLine& line = folder.texts[t].inst[i];
            if (line.read && Matches(line.values, selection)) selected.push_back({InstanceIn::Text, t, i});
        }
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        for (std::size_t r = 0; r < folder.streams[s].records.size(); ++r)
            if (Matches(InstanceOf(folder.streams[s].records[r]), selection))
                selected.push_back({InstanceIn::Stream, s, r});
    return selected;
}

EditOutcome Remove(const EditableFolder& folder, std::span<const InstanceRef> instances, const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods)) ChangeOf(edit, folder, ref).removed = true;
    return FinishEdit(folder, std::move(edit), options.limits);
}

EditOutcome Move(const EditableFolder& folder, std::span<const InstanceRef> instances,
                 const std::array<long double, 3>& by, const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods))
        ChangeOf(edit, folder, ref).position = Shifted(ValuesOf(folder, ref).position, by);
    return FinishEdit(folder, std::move(edit), options.limits);
}

EditOutcome Turn(const EditableFolder& folder, std::span<const InstanceRef> instances, long double degrees,
                 const EditOptions& options) {
    // The centre of the instances chosen, their LODs left out.
    std::array<long double, 2> low{std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::infinity()};
    std::array<long double, 2> high{-low[0], -low[1]};
    for (const InstanceRef& ref : instances) {
        const Instance values = ValuesOf(folder, ref);
        for (std::size_t i = 0; i < 2; ++i) {
            low[i] = std::min<long double>(low[i], values.position[i]);
            high[i] = std::max<long double>(high[i], values.position[i]);
        }
    }
    const std::array<long double, 2> centre{(low[0] + high[0]) / 2.0L, (low[1] + high[1]) / 2.0L};
    PlannedEdit edit = StartEdit(folder);
    for (const InstanceRef& ref : WithLods(folder, instances, options.with_lods)) {
        const Instance values = ValuesOf(folder, ref);
        const Placement turned = TurnedAbout({values.position, values.rotation}, centre, degrees);
        InstanceChange& change = ChangeOf(edit, folder, ref);
        change.position = turned.position;
        change.rotation = turned.rotation;
    }
    return FinishEdit(folder, std::move(edit), options.limits);
}

EditOutcome Add(const EditableFolder& folder, const InstanceRef& into, std::span<const Instance> instances,
                const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    auto& added = into.in == InstanceIn::Text ? edit.added_to_texts[into.file] : edit.added_to_streams[into.file];
    added.assign(instances.begin(), instances.end());
    return FinishEdit(folder, std::move(edit), options.limits);
}

std::optional<InstanceRef> FindIplFile(const EditableFolder& folder, std::string_view place_or_name) {
    const auto same = [&](std::string_view place, std::string_view name) {
        return EqualIgnoringAsciiCase(place, place_or_name) || EqualIgnoringAsciiCase(name, place_or_name);
    };
    for (std::size_t t = 0; t < folder.texts.size(); ++t)
        if (same(folder.texts[t].place, folder.texts[t].name)) return InstanceRef{InstanceIn::Text, t, 0};
    for (std::size_t s = 0; s < folder.streams.size(); ++s)
        if (same(folder.streams[s].place, folder.streams[s].entry)) return InstanceRef{InstanceIn::Stream, s, 0};
    return {};
}

DriftRepair FixLodDrift(const EditableFolder& folder, const EditOptions& options) {
    PlannedEdit edit = StartEdit(folder);
    edit.say_repointed = true;
    DriftRepair repair;
    // One shift is one edit of the text IPL; a stream IPL made before several
    // shows them one after the other, each repaired before the next is sought.
    constexpr int kMostEdits = 64;
    for (std::size_t t = 0; t < folder.texts.size(); ++t) {
        const TextIplFile& text = folder.texts[t];
        if (text.streams.empty()) continue;
        const check::TextIpl checked = AsCheckedText(text);
        for (const std::size_t s : text.streams) {
            const StreamIplFile& stream = folder.streams[s];
            std::vector<std::int32_t> lods(stream.records.size());
            for (std::size_t r = 0; r < lods.size(); ++r) lods[r] = static_cast<std::int32_t>(stream.records[r].Lod);
            for (int round = 0; round < kMostEdits; ++round) {
                std::vector<game::LodLink> links;
                std::vector<std::size_t> link_records;
                for (std::size_t r = 0; r < lods.size(); ++r) {
                    if (lods[r] < 0 || static_cast<std::size_t>(lods[r]) >= text.inst.size()) continue;
                    const Instance values = InstanceOf(stream.records[r]);
                    links.push_back({values.position, lods[r]});
                    link_records.push_back(r);
                }
                const std::optional<game::LodShift> shift = game::FindLodShift(links, checked);
                if (!shift) break;
                if (!stream.problem.empty()) {
                    repair.left.push_back({stream.place, check::FindingAt::File, 0,
                                           game::LodShiftMessage(*shift, text.name).substr(9) +
                                               " It cannot be repaired: " + stream.problem});
                    break;
                }
                for (const std::size_t l : shift->links) {
                    const std::size_t r = link_records[l];
                    lods[r] = static_cast<std::int32_t>(lods[r] - shift->places);
                    ChangeOf(edit, folder, {InstanceIn::Stream, s, r}).lod = lods[r];
                }
            }
        }
    }
    repair.outcome = FinishEdit(folder, std::move(edit), options.limits);
    return repair;
}

}  // namespace velmora::edit
