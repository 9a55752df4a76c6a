#include "archive_entries.h"

namespace velmora::check {

std::string EntryPlace(std::string_view archive_place, const img::Entry& entry) {
    // A name with control characters must not steer the terminal that shows it.
    return std::string(archive_place) + "/" + img::PrintableName(entry.name);
}

}  // namespace velmora::check
