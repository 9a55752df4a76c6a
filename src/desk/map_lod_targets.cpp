#include "map_lod_targets.h"

#include <cmath>

#include "check/text_ipl.h"

namespace velmora {

std::vector<LodTarget> ReadLodTargets(std::string_view text) {
    // The check's own reader: the map counts and reads instances exactly as
    // the LOD check does (what it would say about the lines is not shown
    // here).
    std::vector<check::Finding> findings;
    return LodTargetsOf(check::ReadTextIpl("", "", text, findings));
}

std::vector<LodTarget> LodTargetsOf(const check::TextIpl& ipl) {
    std::vector<LodTarget> targets;
    targets.reserve(ipl.instances.size());
    for (const check::TextInstance& instance : ipl.instances) {
        LodTarget target;
        target.line = instance.line;
        target.id = instance.id;
        target.model = instance.model;
        target.x = instance.numbers.position[0];
        target.y = instance.numbers.position[1];
        target.placed = instance.read && std::isfinite(target.x) && std::isfinite(target.y);
        targets.push_back(std::move(target));
    }
    return targets;
}

}  // namespace velmora
