#pragma once

// The game's fixed limits that decide whether it loads a map, in one table
// with where each number comes from. Modders raise them with limit-adjusting
// plug-ins; `--limit NAME=N` says so to the check.
//
//   Limits{}.Get(LimitId::ModelIds)              -> 20000 (IDs 0 to 19,999)
//   SetLimit(limits, "ipl-slots=512")            -> ipl-slots is 512
//   SetLimit(limits, "ipl-slots")                -> Error "--limit ipl-slots: expected NAME=N, such as ipl-slots=512"
//   SetLimit(limits, "ipl-slot=512")             -> Error "--limit ipl-slot=512: no limit is called 'ipl-slot'; the limits are model-ids, ..."
//   SetLimit(limits, "ipl-slots=-3")             -> Error "--limit ipl-slots=-3: '-3' is not a whole number from 1 to 1048576"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmora::game {

enum class LimitId : std::size_t {
    ModelIds,          // model IDs run from 0 to this minus 1
    IplLodEntities,    // LOD-indexable entities of one text IPL and its stream IPLs
    TextIplsWithInst,  // text IPLs that hold at least one instance line
    IplSlots,          // IPL slots: the game's own, one per text IPL, one per .ipl entry
};

struct LimitRule {
    LimitId id;
    std::string_view name;     // as --limit takes it ("model-ids")
    std::int64_t game_value;   // the unmodified game's
    std::string_view meaning;  // for check --help
};

// Every limit, in LimitId order.
std::span<const LimitRule> LimitRules() noexcept;

// The largest value --limit accepts: the model table is a plain array by ID.
inline constexpr std::int64_t kLargestLimit = 1 << 20;

// The limits in force: the game's own unless set.
class Limits {
public:
    Limits() noexcept;
    std::int64_t Get(LimitId id) const noexcept { return values_[static_cast<std::size_t>(id)]; }
    void Set(LimitId id, std::int64_t value) noexcept { values_[static_cast<std::size_t>(id)] = value; }

private:
    std::array<std::int64_t, 4> values_{};
};

// Reads "NAME=N" (as --limit gives it) into `limits`; throws Error with the
// message a user sees when the name is unknown or N is no whole number from
// 1 to kLargestLimit.
void SetLimit(Limits& limits, std::string_view assignment);

// "model-ids=20000: model IDs run from 0 to this minus 1" and so on, one line
// per limit, for check --help.
std::string DescribeLimits();

}  // namespace velmora::game
