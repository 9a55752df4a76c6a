/*
 * Checks a stream IPL's LODs against the linked text IPL, one finding per bad LOD or, on request,
 * per resolved one. Without a text IPL it only counts the LODs in use and reports them once for
 * the whole file.
 */
#include "stream_lods.h"

#include "check/lod_rule.h"

namespace velmora::check {

namespace {

// The LOD must already have passed LodProblem, as the index is not checked here.
std::string LinkText(std::int32_t lod, const TextIpl& text) {
    const TextInstance& target = text.instances[static_cast<std::size_t>(lod)];
    return "LOD " + std::to_string(lod) + " -> " + text.name + " line " +
           std::to_string(target.line) + " (" + target.id + ", " + target.model + ")";
}

}  // namespace

void CheckStreamLods(std::string_view place, FindingAt at, std::span<const InstanceLod> lods,
                     const StreamLink& link, bool show_links, std::vector<Finding>& findings) {
    std::int64_t unlinked_lods = 0;
    for (const InstanceLod& one : lods) {
        if (one.lod == kNoLod) continue;
        if (!link.text) {
            // Counted instead of reported one by one, so a missing text IPL gives one finding and
            // not hundreds.
            ++unlinked_lods;
            continue;
        }
        if (auto problem = LodProblem(one.lod, link.text->instances.size(), link.text->name))
            findings.push_back({std::string(place), at, one.number, *problem});
        else if (show_links)
            findings.push_back({std::string(place), at, one.number, LinkText(one.lod, *link.text), true});
    }
    if (unlinked_lods == 0) return;
    // The verb is part of the noun passed in, so it agrees with the count: "1 instance has", "2
    // instances have".
    const std::string have =
        CountOf(static_cast<std::size_t>(unlinked_lods), "instance has", "instances have");
    if (link.wanted)
        findings.push_back({std::string(place), FindingAt::File, 0,
                            have + " a LOD that cannot be checked: " + *link.wanted +
                                " is not among the inputs"});
    else
        findings.push_back({std::string(place), FindingAt::File, 0,
                            have + " a LOD, but a binary IPL not named X_stream<N>.ipl belongs to no text IPL"});
}

}  // namespace velmora::check
