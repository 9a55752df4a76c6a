#pragma once

// What the check says about one place: a whole file, one record of a binary
// IPL or one line of a text IPL. The companion turns each into a line:
//
//   {"lae2_stream3.ipl", Record, 12, "LOD 812 is past ..."} -> "lae2_stream3.ipl: record 12: LOD 812 is past ..."
//   {"lae2.ipl", Line, 7, "..."}                           -> "lae2.ipl: line 7: ..."
//   {"gta3.img/x.ipl", File, 0, "..."}                     -> "gta3.img/x.ipl: ..."

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::check {

enum class FindingAt { File, Record, Line };

struct Finding {
    std::string place;
    FindingAt at = FindingAt::File;
    std::int64_t number = 0;  // the record or line, counted from 1; 0 for a whole file
    std::string message;
    // A resolved LOD link, shown on request: information, not a problem.
    bool is_link = false;

    friend bool operator==(const Finding&, const Finding&) = default;
};

// A finding the game survives starts its message with this.
inline constexpr std::string_view kWarningPrefix = "warning: ";

// A finding that makes a check fail: neither a warning nor a link.
inline bool IsProblem(const Finding& finding) noexcept {
    return !finding.is_link && !std::string_view(finding.message).starts_with(kWarningPrefix);
}

}  // namespace velmora::check
