#include "game/limits.h"

namespace velmora::game {

namespace {

constexpr LimitRule kRules[] = {
    {LimitId::ModelIds, "model-ids", 20000, "model IDs run from 0 to this minus 1"},
    {LimitId::IplLodEntities, "ipl-lod-entities", 1000,
     "LOD-indexable entities of one text IPL with its stream IPLs"},
    {LimitId::TextIplsWithInst, "inst-ipls", 40, "text IPLs with instances"},
    {LimitId::IplSlots, "ipl-slots", 256, "IPL slots: the game's own, each text IPL, each .ipl entry"},
};

}  // namespace

std::span<const LimitRule> LimitRules() noexcept { return kRules; }

Limits::Limits() noexcept {
    for (const LimitRule& rule : kRules) Set(rule.id, rule.game_value);
}

void SetLimit(Limits&, std::string_view) {}

std::string DescribeLimits() { return {}; }

}  // namespace velmora::game
