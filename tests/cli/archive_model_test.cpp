// img put on archives we did not write, checked against the archive model
// of tests/support/archive_model.h: the worst cases one by one, then many
// random ones (the fuzz target fuzz_archive_model goes further).

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/archive_model.h"
#include "support/archive_model_put.h"

namespace velmora {
namespace {

using testing::ModelCase;
using testing::ModelExpected;
using testing::PutAndCheck;

// A case for img put, judged twice: by the verdict written in the row and by the model.
struct Row {
    const char* name;
    // In braces: the entries as name, first sector and two sizes in sectors; the number of data
    // sectors after the directory; what is cut off the file's end; then the puts as name, content
    // and whether the input is missing. In the first row b.ipl sits at sector 3 of 4, which leaves
    // sector 2 as a gap and sector 4 past the last entry.
    ModelCase model;
    bool fails;  // the model's verdict, stated here so a wrong model shows too
};

// Data starts at sector 1 for up to 63 entries.
TEST(ArchiveModel, PutKeepsEveryOtherEntrysBytesInArchivesWeDidNotWrite) {
    // One sector's worth of bytes: page fills a sector exactly, and one more byte makes the entry
    // take two.
    const std::string page(2048, 'p');
    // clang-format off
    const Row rows[] = {
        {"a gap between two entries",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 3, 1, 0}}, 4, 0, {{"new.ipl", "n", false}}}, false},
        {"entries out of directory order",
         {{{"a.ipl", 3, 1, 0}, {"b.ipl", 2, 1, 0}, {"c.ipl", 1, 1, 0}}, 3, 0, {{"b.ipl", "n", false}}}, false},
        {"back to back but in reverse order",
         {{{"a.ipl", 2, 1, 0}, {"b.ipl", 1, 1, 0}}, 2, 0, {{"new.ipl", "n", false}}}, false},
        {"two entries share sectors",
         {{{"a.ipl", 1, 2, 0}, {"b.ipl", 2, 2, 0}}, 3, 0, {{"new.ipl", "n", false}}}, false},
        {"two entries are the same sectors",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 1, 1, 0}}, 1, 0, {{"a.ipl", "n", false}}}, false},
        {"an empty entry at another's sectors",
         {{{"a.ipl", 1, 1, 0}, {"empty.ipl", 1, 0, 0}, {"b.ipl", 2, 1, 0}}, 2, 0, {{"new.ipl", "n", false}}}, false},
        {"the second size wins",
         {{{"a.ipl", 1, 1, 2}, {"b.ipl", 3, 1, 0}}, 3, 0, {{"b.ipl", "n", false}}}, false},
        {"a put of exactly whole sectors gets no extra sector",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 2, 1, 0}}, 2, 0, {{"a.ipl", page + page, false}}}, false},
        {"a put of nothing is an empty entry",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 2, 1, 0}}, 2, 0, {{"a.ipl", "", false}}}, false},
        {"a put one byte over a sector",
         {{{"a.ipl", 1, 1, 0}}, 1, 0, {{"a.ipl", page + "x", false}}}, false},
        {"names in any case; the directory's spelling stays",
         {{{"LAE2_Stream0.IPL", 1, 1, 0}}, 1, 0, {{"lae2_stream0.ipl", "n", false}}}, false},
        {"junk after the NUL is not part of the name",
         {{{std::string("a.ipl\0junk", 10), 1, 1, 0}}, 1, 0, {{"A.IPL", "n", false}}}, false},
        {"the first of two entries of a name is replaced",
         {{{"a.ipl", 1, 1, 0}, {"A.IPL", 2, 1, 0}}, 2, 0, {{"a.ipl", "n", false}}}, false},
        {"an entry past the end that is replaced",
         {{{"a.ipl", 1, 1, 0}, {"far.ipl", 9, 1, 0}}, 1, 0, {{"far.ipl", "n", false}}}, false},
        {"an entry past the end that stays",
         {{{"a.ipl", 1, 1, 0}, {"far.ipl", 9, 1, 0}}, 1, 0, {{"a.ipl", "n", false}}}, true},
        {"an entry cut by the file's end",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 2, 1, 0}}, 2, 1, {{"a.ipl", "n", false}}}, true},
        {"a name of 24 characters",
         {{{"a.ipl", 1, 1, 0}}, 1, 0, {{std::string(24, 'l'), "n", false}}}, true},
        {"two inputs of one name",
         {{{"a.ipl", 1, 1, 0}}, 1, 0, {{"b.ipl", "n", false}, {"B.IPL", "m", false}}}, true},
        // Laid out back to back, as the game streams them: written in place.
        {"in place: the last entry grows, a new one follows",
         {{{"a.ipl", 1, 1, 0}, {"b.ipl", 2, 1, 0}}, 2, 0, {{"new.ipl", "n", false}, {"B.IPL", page + "x", false}}}, false},
        {"in place: bytes past the last entry are written over",
         {{{"a.ipl", 1, 1, 0}}, 3, 0, {{"new.ipl", page + page + "x", false}}}, false},
        {"in place: a middle entry shrinks, the second size goes on counting",
         {{{"a.ipl", 1, 1, 2}, {"b.ipl", 3, 1, 0}}, 3, 0, {{"a.ipl", "n", false}}}, false},
        {"no room left in the directory: rebuilt",
         {[] {
              // Entries e0 to e62 fill sectors 1 to 63 back to back, one sector each. The
              // directory then has no slot left in sector 0, and the put of new.ipl would be entry
              // 64, so the data cannot stay where it is.
              std::vector<testing::ModelEntry> many;
              for (std::uint32_t i = 0; i < 63; ++i) many.push_back({"e" + std::to_string(i), 1 + i, 1, 0});
              return many;
          }(),
          63, 0, {{"new.ipl", "n", false}}}, false},
        {"an input that is not there",
         {{{"a.ipl", 1, 1, 0}}, 1, 0, {{"a.ipl", "n", false}, {"b.ipl", "", true}}}, true},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The model gives no value when the put has to fail. Comparing that with the row first
        // keeps a mistake in the model from passing just because img makes the same one.
        EXPECT_EQ(!ModelExpected(row.model).has_value(), row.fails) << "the model's verdict";
        // The result is a text that says what differs, empty when img and the model agree. It is
        // asked for rows that must fail as well.
        EXPECT_EQ(PutAndCheck(row.model), "");
    }
}

// The fixed seed gives the same cases on each run and platform, since the standard defines the
// sequence of mt19937.
TEST(ArchiveModel, RandomArchivesAndPutsAgreeWithTheModel) {
    std::mt19937 random(2131);
    for (int round = 0; round < 150; ++round) {
        // Each round uses up 256 draws, so round 3 starts after 768 of them. Another size here
        // changes the cases of each round, and running one round alone means skipping the draws
        // before it.
        std::vector<std::uint8_t> bytes(256);
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
        testing::Choices choices(bytes.data(), bytes.size());
        const ModelCase c = testing::RandomCase(choices);
        // Tells which round failed, as the bytes behind a random case are not printed here.
        SCOPED_TRACE("round " + std::to_string(round));
        // Stops at the first round that disagrees instead of reporting the rest as well.
        ASSERT_EQ(PutAndCheck(c), "");
    }
}

}  // namespace
}  // namespace velmora
