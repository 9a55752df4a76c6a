/*
 * Lists the lines of a text IPL's inst sections as LOD targets, in file order and across several
 * such sections. A line with too few fields still gets its target, so a target's index stays its
 * position among the instance lines.
 */
#include "MapLodTargets.h"

#include <charconv>
#include <cmath>

#include "ipl/game_text.h"

namespace velmora {

namespace {

// The whole field must be a finite number: "12.5" passes, "12.5x", "inf" and an empty field do
// not.
bool ReadFloat(std::string_view text, float& value) {
    // from_chars takes a "-" but not a "+".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

}  // namespace

std::vector<LodTarget> ReadLodTargets(std::string_view text) {
    std::vector<LodTarget> targets;
    for (const GameSection& section : ReadGameSections(text, kTextIplSectionKeywords)) {
        if (!EqualIgnoringAsciiCase(section.keyword, "inst")) continue;
        for (const GameLine& line : section.lines) {
            std::string_view fields[5];
            const std::size_t count = SplitGameFields(line.text, fields);
            LodTarget target;
            target.line = line.number;
            if (count > 0) target.id = fields[0];
            if (count > 1) target.model = fields[1];
            // Fields 3 and 4 are x and y; with four fields or an unreadable one, `placed` is false
            // and the coordinates mean nothing.
            target.placed = count >= 5 && ReadFloat(fields[3], target.x) && ReadFloat(fields[4], target.y);
            targets.push_back(std::move(target));
        }
    }
    return targets;
}

}  // namespace velmora
