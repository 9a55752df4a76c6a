#include "game/limits.h"

#include <charconv>

#include "ipl/error.h"

namespace velmora::game {

namespace {

// clang-format off
constexpr LimitRule kRules[] = {
    // The game's table of model information has 20,000 places, one per ID;
    // an ID past it is written past the table's end.
    {LimitId::ModelIds,         "model-ids",        20000, "model IDs run from 0 to this minus 1"},
    // Each text IPL keeps the entities a LOD index can name (its own inst
    // lines and the instances of its stream IPLs that have a LOD) in a
    // fixed table of 1,000 and writes past it.
    {LimitId::IplLodEntities,   "ipl-lod-entities", 1000,  "LOD-indexable entities of one text IPL: its inst lines and its stream IPLs' instances with a LOD"},
    // The game keeps 40 text IPLs with instances.
    {LimitId::TextIplsWithInst, "inst-ipls",        40,    "text IPLs with at least one instance line"},
    // The pool of IPL slots: one for the game itself, one per text IPL and
    // one per .ipl entry in the archives.
    {LimitId::IplSlots,         "ipl-slots",        256,   "IPL slots: the game's own, one per text IPL, one per .ipl archive entry"},
};
// clang-format on

std::string Names() {
    std::string names;
    for (const LimitRule& rule : kRules) {
        if (!names.empty()) names += ", ";
        names += rule.name;
    }
    return names;
}

}  // namespace

std::span<const LimitRule> LimitRules() noexcept { return kRules; }

Limits::Limits() noexcept {
    for (const LimitRule& rule : kRules) Set(rule.id, rule.game_value);
}

void SetLimit(Limits& limits, std::string_view assignment) {
    const std::string given = "--limit " + std::string(assignment) + ": ";
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos)
        throw Error(given + "expected NAME=N, such as ipl-slots=512");
    const std::string_view name = assignment.substr(0, equals);
    const std::string_view number = assignment.substr(equals + 1);
    const LimitRule* found = nullptr;
    for (const LimitRule& rule : kRules)
        if (rule.name == name) found = &rule;
    if (!found)
        throw Error(given + "no limit is called '" + std::string(name) + "'; the limits are " +
                    Names());
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size() || value < 1 ||
        value > kLargestLimit)
        throw Error(given + "'" + std::string(number) + "' is not a whole number from 1 to " +
                    std::to_string(kLargestLimit));
    limits.Set(found->id, value);
}

std::string DescribeLimits() {
    std::string text;
    for (const LimitRule& rule : kRules) {
        text.append(rule.name).append("=").append(std::to_string(rule.game_value));
        text.append(": ").append(rule.meaning).append("\n");
    }
    return text;
}

}  // namespace velmora::game
