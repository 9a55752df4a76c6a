// The recovery record's bytes: every record reads back as written, and a
// record cut short, changed or naming a place outside its folder reads as
// damaged, never as a smaller change.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "io/change_record.h"

namespace velmora {
namespace {

ChangeRecord Sample() {
    ChangeRecord record;
    record.state = ChangeRecord::State::Renaming;
    record.replaced.push_back({"data/maps/LA/LAn.ipl", 1234});
    record.replaced.push_back({"data/maps/a b\nc:d.ipl", 0});  // any byte a name may hold
    // The explicit length 8 keeps the zero bytes, at which a plain literal would end. The last
    // range carries no bytes: it starts at 8192, the first number given, and ends at 8192 + 2048 =
    // 10240, the second.
    record.patched.push_back({"models/gta3.img", 8192, 10240, 77,
                              {{0, 8, std::string("VER2\x02\0\0\0", 8)}, {4096, 2048, std::string(2048, '\0')},
                               {8192, 2048, ""}}});
    return record;
}

TEST(ChangeRecord, ReadsBackAsWritten) {
    ChangeRecord writing;
    writing.replaced.push_back({"x.ipl", 0});
    // Covers a full record, one whose state keeps its default, and one with no files at all.
    for (const ChangeRecord& record : {Sample(), writing, ChangeRecord{}}) {
        const auto read = DecodeChangeRecord(EncodeChangeRecord(record));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, record);
    }
}

TEST(ChangeRecord, ACutOrChangedRecordIsDamaged) {
    const std::string bytes = EncodeChangeRecord(Sample());
    // Tries every shorter length, from nothing up to one byte short of the whole.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE("cut at " + std::to_string(size));
        EXPECT_EQ(DecodeChangeRecord(bytes.substr(0, size)), std::nullopt);
    }
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        SCOPED_TRACE("byte " + std::to_string(at) + " changed");
        std::string changed = bytes;
        // Flipping one bit always gives a different byte, and often a plausible one: 'a' (0x61)
        // becomes 'A' (0x41), so a check for odd characters alone would not catch it.
        changed[at] = static_cast<char>(changed[at] ^ 0x20);
        EXPECT_EQ(DecodeChangeRecord(changed), std::nullopt);
    }
}

TEST(ChangeRecord, APathOutOfItsFolderIsDamaged) {
    for (const char* path : {"../gta3.img", "/etc/passwd", "data/../../x", "a//b", "c:x", "c:/x", "a\\b", "./a", ""}) {
        SCOPED_TRACE(path);
        ChangeRecord record;
        record.replaced.push_back({path, 1});
        // The encoder takes the path as given; it is the decoder that must refuse it.
        EXPECT_EQ(DecodeChangeRecord(EncodeChangeRecord(record)), std::nullopt);
        // A separate record, so that the path check on patched files is not hidden by the one on
        // replaced files.
        ChangeRecord patched;
        patched.patched.push_back({path, 1, 1, 1, {}});
        EXPECT_EQ(DecodeChangeRecord(EncodeChangeRecord(patched)), std::nullopt);
    }
}

}  // namespace
}  // namespace velmora
