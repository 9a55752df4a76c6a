// The directory and layout of an archive that we write.

#include "img/layout.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "img/directory.h"
#include "ipl/error.h"
#include "support/img_builder.h"

namespace velmora::img {

// Found by GoogleTest beside the type, so a failing comparison shows the rows.
void PrintTo(const PlannedEntry& e, std::ostream* os) {
    *os << '{' << e.name << ", sector " << e.offset_sectors << ", " << e.size_sectors << " sectors, "
        << (e.source == PlannedEntry::Source::OldEntry ? "old " : "new ") << e.index << '}';
}

namespace {

using velmora::testing::ImgBuilder;
using Source = PlannedEntry::Source;

// The result points into the string, which must stay alive and unchanged while it is read.
std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Directory and archive are the same buffer here, so its full length also decides which entries
// run past the end.
std::vector<Entry> Read(const std::string& bytes) { return ReadDirectory(AsBytes(bytes), bytes.size()); }

// Old entries keep their order and are packed again from sector 1, with a matching new file taking
// over the slot of the first entry of its name. Files that match nothing follow behind.
TEST(ImgLayout, NewFilesReplaceInPlaceOrGoAtTheEnd) {
    ImgBuilder img;
    img.Add("a.ipl");
    img.Add("b.ipl", std::string(3 * 2048, 'b'));
    img.Last().offset = 40;  // a gap and a second size: both gone in what we write
    img.Last().second_size = 3;
    img.Last().size = 9;
    img.Add("B.ipl");  // a later duplicate stays, untouched
    img.Add(std::string("c.dff\0junk", 10));
    const std::vector<Entry> old = Read(img.Bytes());

    // The 5000 bytes for "B.IPL" take 3 sectors, 2 to 4, which moves the old "B.ipl" to 5. The
    // last number of each expected entry is a position in the old directory or in this list,
    // depending on its source; so "new.ipl", second in the list, is planned last with index 1.
    const ArchivePlan plan = PlanArchive(old, {{"B.IPL", 5000}, {"new.ipl", 0}, {"C.DFF", 1}});
    const std::vector<PlannedEntry> expected = {
        {"a.ipl", 1, 1, Source::OldEntry, 0},
        {"b.ipl", 2, 3, Source::NewFile, 0},  // the first "b.ipl", under its own spelling
        {"B.ipl", 5, 1, Source::OldEntry, 2},
        {"c.dff", 6, 1, Source::NewFile, 2},  // the name before the junk after its NUL
        {"new.ipl", 7, 0, Source::NewFile, 1},
    };
    EXPECT_EQ(plan.entries, expected);
    // The empty file adds no sectors, so the archive ends where sector 7 would begin.
    EXPECT_EQ(plan.size_bytes, 7u * 2048);
}

TEST(ImgLayout, TheDirectoryWeWriteReadsBackAsPlanned) {
    ImgBuilder img;
    img.Add(std::string("old.ipl\0\xFF\xFF", 10));
    img.Last().second_size = 1;
    img.Add("twenty_four_characters.a");  // kept as it was, filling the field
    const ArchivePlan plan = PlanArchive(Read(img.Bytes()), {{"exactly_23_characters.a", 4097}});

    // The checks below cut pieces out of the directory, and substr throws when its start lies
    // beyond the end.
    ASSERT_EQ(plan.directory.size(), 2048u);
    // Names are zero-filled and the second size is 0.
    EXPECT_EQ(plan.directory.substr(0, 8), std::string("VER2\x03\0\0\0", 8));
    // An entry is 32 bytes, little-endian: a 4-byte offset, a 2-byte size, the 2-byte second size
    // and 24 bytes of name. The old second size of 1 and the FF bytes after the name must not be
    // carried over.
    EXPECT_EQ(plan.directory.substr(8, 32), std::string("\x01\0\0\0\x01\0\0\0old.ipl\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 32));
    EXPECT_EQ(plan.directory.substr(40 + 8, 24), "twenty_four_characters.a");
    // The third entry starts at 8 + 2 x 32 = 72. Its 4097 bytes need 3 sectors, and two entries of
    // one sector each put it at sector 3.
    EXPECT_EQ(plan.directory.substr(72, 8), std::string("\x03\0\0\0\x03\0\0\0", 8));
    EXPECT_EQ(plan.directory.find_first_not_of('\0', 8 + 3 * 32), std::string::npos);

    std::string archive = plan.directory;
    // Zeros stand in for the file data. Without them the buffer would end after the directory, and
    // each entry would read back as past the end.
    archive.resize(plan.size_bytes, '\0');
    const std::vector<Entry> back = Read(archive);
    ASSERT_EQ(back.size(), plan.entries.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(back[i].name);
        EXPECT_EQ(back[i].name, plan.entries[i].name);
        EXPECT_EQ(back[i].offset_sectors, plan.entries[i].offset_sectors);
        EXPECT_EQ(back[i].size_sectors, plan.entries[i].size_sectors);
        EXPECT_EQ(back[i].problem, EntryProblem::None);
    }
}

// Sizes round up to whole sectors, and zero bytes take none. The last row gives 65536, one more
// than a 2-byte size can hold: neither SectorsFor nor PlanArchive limits a new file, so that check
// rests with NewEntryProblems.
TEST(ImgLayout, EachFileFillsWholeSectorsAndNotOneMore) {
    const struct {
        const char* name;
        std::uint64_t bytes;
        std::uint64_t sectors;
    } rows[] = {
        {"nothing", 0, 0},
        {"one byte", 1, 1},
        {"one byte short of a sector", 2047, 1},
        {"exactly one sector", 2048, 1},
        {"one byte over", 2049, 2},
        {"exactly two sectors", 4096, 2},
        {"one byte short of 65,535 sectors", 65535u * 2048 - 1, 65535},
        {"exactly 65,535 sectors", 65535u * 2048, 65535},
        {"one byte over 65,535 sectors", 65535u * 2048 + 1, 65536},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(SectorsFor(row.bytes), row.sectors);
        // As planned after an entry of one sector: its sectors and where the archive ends.
        const ArchivePlan plan = PlanArchive({{"a.ipl", 1, 1, EntryProblem::None}}, {{"b.ipl", row.bytes}});
        ASSERT_EQ(plan.entries.size(), 2u);
        EXPECT_EQ(plan.entries[1].size_sectors, row.sectors);
        EXPECT_EQ(plan.entries[1].offset_sectors, 2u);
        // The 2 stands for the directory's sector and the one of "a.ipl".
        EXPECT_EQ(plan.size_bytes, (2 + row.sectors) * 2048);
    }
}

// The directory is padded to whole sectors, and even an empty one takes a sector for its 8-byte
// header. For 16,000 entries it needs 512,008 bytes, 8 more than 250 sectors hold, hence 251.
TEST(ImgLayout, DataStartsAtTheFirstSectorAfterTheDirectory) {
    const struct {
        const char* name;
        std::size_t entries;
        std::uint32_t first_sector;
    } rows[] = {
        {"empty archive", 0, 1},
        {"63 entries fill 2024 bytes", 63, 1},
        {"64 entries need 2056 bytes", 64, 2},
        {"16,000 entries", 16000, 251},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<NewEntry> files;
        // One sector per file makes entry i lie at the first data sector plus i, which the check
        // of the last entry relies on.
        for (std::size_t i = 0; i < row.entries; ++i) files.push_back({"e" + std::to_string(i), 2048});
        const ArchivePlan plan = PlanArchive({}, files);
        EXPECT_EQ(plan.directory.size(), row.first_sector * 2048u);
        // An empty archive has no front or back to look at.
        if (!plan.entries.empty()) {
            EXPECT_EQ(plan.entries.front().offset_sectors, row.first_sector);
            EXPECT_EQ(plan.entries.back().offset_sectors, row.first_sector + row.entries - 1);
        }
        EXPECT_EQ(plan.size_bytes, (row.first_sector + row.entries) * 2048u);
    }
}

TEST(ImgLayout, AnArchiveBeyondTheSectorCountIsRefused) {
    ImgBuilder img;
    img.Add("far.ipl", "");
    // No data has to exist for this size, since planning adds up the sizes that the directory
    // states.
    img.Last().offset = 1;
    img.Last().size = 65535;
    std::vector<Entry> old = Read(img.Bytes());
    // 65,537 entries of 65,535 sectors each pass 2^32 sectors.
    old.resize(65537, old.front());
    for (std::size_t i = 0; i < old.size(); ++i) old[i].name = "e" + std::to_string(i);
    try {
        // The data alone takes 65,537 x 65,535 = 4,294,967,295 sectors, just the limit; the 1,025
        // sectors of the directory carry it over.
        PlanArchive(old, {});
        ADD_FAILURE() << "planned";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "The archive would grow beyond 4,294,967,295 sectors");
    }
    // Now 65,530 x 65,535 = 4,294,508,550 sectors of data and 1,024 of directory stay below the
    // limit.
    old.resize(65530);
    EXPECT_NO_THROW(PlanArchive(old, {}));
}

TEST(ImgLayout, FilesThatCannotGoIn) {
    const std::string name23(23, 'n');
    // The limit of 23 characters leaves room for a NUL in the 24-byte field. The literals with
    // bytes above 127 are split before the "e", which would otherwise be read as part of the hex
    // escape. The row of printable bytes leaves out slash, backslash and colon, which the reader's
    // tests list as unsafe in a name.
    const struct {
        const char* name;
        std::vector<NewEntry> files;
        // One result per file, in the order of the files; nullptr means that the file can go in.
        std::vector<const char*> problems;
    } rows[] = {
        {"23 characters, 65,535 sectors", {{name23, 65535u * 2048}}, {nullptr}},
        {"24 characters", {{name23 + "x", 1}}, {"Name longer than 23 characters"}},
        {"one byte beyond 65,535 sectors", {{"big.ipl", 65535u * 2048 + 1}}, {"Entry larger than 65,535 sectors"}},
        {"a path", {{"../a.ipl", 1}}, {"Name is not a plain file name"}},
        {"control character", {{"a\rb", 1}}, {"Name is not a plain file name"}},
        {"UTF-8", {{"Stra\xC3\x9F" "e_stream0.ipl", 1}}, {"Entry names must be plain ASCII"}},
        {"Windows-1252", {{"Stra\xDF" "e_stream0.ipl", 1}}, {"Entry names must be plain ASCII"}},
        {"every printable ASCII byte",
         {{" !\"#$%&'()*+,-.01234", 1}, {"56789;<=>?@ABCDEFGHIJ", 1}, {"KLMNOPQRSTUVWXYZ[]^_`", 1},
          {"abcdefghijklmnopqrstu", 1}, {"vwxyz{|}~", 1}},
         {nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"same name in other case",
         {{"a.ipl", 1}, {"b.ipl", 1}, {"A.IPL", 1}},
         {nullptr, nullptr, "Another input goes in under the same name"}},
        {"a refused file's name is still taken",
         {{"a.ipl", 65535u * 2048 + 1}, {"A.ipl", 1}},
         {"Entry larger than 65,535 sectors", "Another input goes in under the same name"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<const char*> problems = NewEntryProblems(row.files);
        ASSERT_EQ(problems.size(), row.problems.size());
        // EXPECT_STREQ compares the texts and not the pointers, and counts two null pointers as
        // equal.
        for (std::size_t i = 0; i < problems.size(); ++i)
            EXPECT_STREQ(problems[i], row.problems[i]) << "file " << i;
    }
}

}  // namespace
}  // namespace velmora::img
