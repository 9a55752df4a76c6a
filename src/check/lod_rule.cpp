/*
 * Decides whether a LOD is acceptable for a given number of instances and words the problem if
 * not.
 */
#include "lod_rule.h"

namespace velmora::check {

std::string CountOf(std::size_t count, std::string_view singular, std::string_view plural) {
    return std::to_string(count) + " " + std::string(count == 1 ? singular : plural);
}

std::optional<std::string> LodProblem(std::int32_t lod, std::size_t instance_count,
                                      std::string_view text_ipl_name) {
    if (lod == kNoLod) return {};
    if (lod < kNoLod)
        return "LOD " + std::to_string(lod) + " is below -1, the only value for no LOD";
    // Negative values are gone by here, so the cast cannot wrap. With 640 instances 639 passes and
    // 640 is past the end.
    if (static_cast<std::size_t>(lod) < instance_count) return {};
    return "LOD " + std::to_string(lod) + " is past the " +
           CountOf(instance_count, "instance", "instances") + " of " + std::string(text_ipl_name);
}

}  // namespace velmora::check
