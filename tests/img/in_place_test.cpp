// Where new files go when an archive is written where it lies, and when it
// cannot be: every plan keeps the data in directory order with no holes.

#include "img/in_place.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/directory.h"

namespace velmora::img {
namespace {

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (const unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

// The hex of `count` zero bytes: a name field's fill.
std::string ZeroBytes(std::size_t count) { return std::string(2 * count, '0'); }

// The plan in one line: "file INDEX at OFFSET for BYTES; dir OFFSET HEX; size N", or "rewrite".
std::string Describe(const std::optional<InPlacePlan>& plan) {
    if (!plan) return "rewrite";
    std::string said;
    for (const auto& [offset, bytes] : plan->directory) said += "dir " + std::to_string(offset) + " " + Hex(bytes) + "; ";
    for (const InPlacePlan::FileWrite& file : plan->files)
        said += "file " + std::to_string(file.index) + " at " + std::to_string(file.offset) + " for " +
                std::to_string(file.size_bytes) + "; ";
    return said + "size " + std::to_string(plan->size_bytes);
}

// Two entries laid out by the rule, with room for 64 in the first sector:
// "a.ipl" in sector 1 (1 sector), "b.ipl" in sectors 2..4.
std::vector<Entry> TwoEntries() { return {{"a.ipl", 1, 1}, {"b.ipl", 2, 3}}; }
constexpr std::uint64_t kTwoEntriesSize = 5 * 2048;

TEST(InPlacePlan, EachNewFileGoesWhereTheRuleAllows) {
    struct Row {
        const char* name;
        std::vector<Entry> entries;
        std::uint64_t archive_size;
        std::vector<NewEntry> files;
        std::string plan;
    };
    // clang-format off
    const Row rows[] = {
        {"fits its entry's sector, padded to it", TwoEntries(), kTwoEntriesSize, {{"A.IPL", 2000}},
         "file 0 at 2048 for 2048; size 10240"},
        {"shrinks within its entry", TwoEntries(), kTwoEntriesSize, {{"b.ipl", 10}},
         "file 0 at 4096 for 6144; size 10240"},
        {"empty, its sectors zeroed", TwoEntries(), kTwoEntriesSize, {{"a.ipl", 0}},
         "file 0 at 2048 for 2048; size 10240"},
        {"a new name after the last used sector", TwoEntries(), kTwoEntriesSize, {{"c.ipl", 2049}},
         "dir 4 03000000; dir 72 0500000002000000 632E69706C" + ZeroBytes(19) + "; "
         "file 0 at 10240 for 4096; size 14336"},
        {"the last entry grows where it stands", TwoEntries(), kTwoEntriesSize, {{"b.ipl", 4 * 2048 + 1}},
         "dir 44 05000000; file 0 at 4096 for 10240; size 14336"},
        {"the last grows and a new one follows it", TwoEntries(), kTwoEntriesSize, {{"new.dff", 1}, {"b.ipl", 4 * 2048}},
         "dir 4 03000000; dir 44 04000000; dir 72 0600000001000000 6E65772E646666" + ZeroBytes(17) + "; "
         "file 1 at 4096 for 8192; file 0 at 12288 for 2048; size 14336"},
        {"bytes past the last entry are written over", TwoEntries(), kTwoEntriesSize + 100, {{"c.ipl", 1}},
         "dir 4 03000000; dir 72 0500000001000000 632E69706C" + ZeroBytes(19) + "; "
         "file 0 at 10240 for 2048; size 12288"},
        {"a middle entry that grows", TwoEntries(), kTwoEntriesSize, {{"a.ipl", 2049}}, "rewrite"},
        {"no room in the directory",
         {{"a.ipl", 1, 1}}, 4096,
         [] { std::vector<NewEntry> many; for (int i = 0; i < 64; ++i) many.push_back({"n" + std::to_string(i), 1}); return many; }(),
         "rewrite"},
        {"a hole between entries", {{"a.ipl", 1, 1}, {"b.ipl", 3, 1}}, 4 * 2048, {{"a.ipl", 1}}, "rewrite"},
        {"entries out of directory order", {{"a.ipl", 2, 1}, {"b.ipl", 1, 1}}, 3 * 2048, {{"a.ipl", 1}}, "rewrite"},
        {"an entry past the end", TwoEntries(), kTwoEntriesSize - 1, {{"a.ipl", 1}}, "rewrite"},
        {"an archive without entries", {}, 2048, {{"a.ipl", 1}}, "rewrite"},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string expected = row.plan;
        std::erase(expected, ' ');
        std::string got = Describe(PlanInPlace(row.entries, row.archive_size, row.files));
        std::erase(got, ' ');
        EXPECT_EQ(got, expected);
    }
}

TEST(InPlacePlan, TheDirectoryFillsToTheFirstEntrysData) {
    // 63 more entries fit beside one in the first sector (8 + 32 x 64 = 2056
    // does not: 2048 bytes hold 63 after the header and the first).
    const std::vector<Entry> one{{"a.ipl", 1, 1}};
    std::vector<NewEntry> fitting;
    for (int i = 0; i < 62; ++i) fitting.push_back({"n" + std::to_string(i), 1});
    EXPECT_TRUE(PlanInPlace(one, 4096, fitting).has_value());
    fitting.push_back({"one.more", 1});
    EXPECT_FALSE(PlanInPlace(one, 4096, fitting).has_value());
}

TEST(ArchiveSummaryTest, SaysSizeEntriesRoomAndUnusedBytes) {
    struct Row {
        const char* name;
        std::vector<Entry> entries;
        std::uint64_t archive_size;
        std::size_t room;
        std::uint64_t unused;
    };
    // clang-format off
    const Row rows[] = {
        {"laid out by the rule", TwoEntries(), kTwoEntriesSize, 61, 2048 - 72},
        {"a hole and bytes past the last", {{"a.ipl", 1, 1}, {"b.ipl", 3, 1}}, 4 * 2048 + 10, 61, 2048 - 72 + 2048 + 10},
        {"overlapping entries counted once", {{"a.ipl", 1, 2}, {"b.ipl", 2, 2}}, 4 * 2048, 61, 2048 - 72},
        {"an entry past the end", {{"a.ipl", 1, 4}}, 2 * 2048, 62, 2048 - 40},
        {"no entries", {}, 2048, 63, 2040},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ArchiveSummary summary = SummariseArchive(row.entries, row.archive_size);
        EXPECT_EQ(summary.size_bytes, row.archive_size);
        EXPECT_EQ(summary.entries, row.entries.size());
        EXPECT_EQ(summary.directory_room, row.room);
        EXPECT_EQ(summary.unused_bytes, row.unused);
    }
}

}  // namespace
}  // namespace velmora::img
