#pragma once

// The recovery record of a change of one file written where it lies, as
// the program writes it, for tests that leave a change cut short on disk.
//
//   WriteFile(dir / "gta3.img.velmora-commit",
//             ChangeRecordBytes("gta3.img", old_size, new_size, {{offset, new_bytes, old_bytes}}));

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "io/change_record.h"

namespace velmora::testing {

struct RecordedRange {
    std::uint64_t offset;
    std::string new_bytes;
    std::string old_bytes;  // within the old size
};

inline std::string ChangeRecordBytes(const std::string& path, std::uint64_t old_size, std::uint64_t new_size,
                                     const std::vector<RecordedRange>& ranges) {
    ChangeRecord record;
    record.state = ChangeRecord::State::Renaming;
    ChangeRecord::Patched patch{path, old_size, new_size, 0, {}};
    std::vector<std::string_view> new_bytes;
    for (const RecordedRange& range : ranges) {
        patch.ranges.push_back({range.offset, range.new_bytes.size(), range.old_bytes});
        new_bytes.push_back(range.new_bytes);
    }
    patch.new_checksum = PatchChecksum(new_size, new_bytes);
    record.patched.push_back(patch);
    return EncodeChangeRecord(record);
}

}  // namespace velmora::testing
