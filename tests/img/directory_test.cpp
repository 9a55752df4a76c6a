// Reading an IMG version 2 directory from bytes: what each entry says, and
// which entries a reader must leave alone.

#include "img/directory.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ipl/error.h"
#include "support/img_builder.h"

namespace velmora::img {

// Builds small archives in memory, alters the field under test and checks what the reader makes of
// them. Two kinds of outcome are kept apart: a bad header, a directory longer than the archive or
// an entry lying inside the directory throws an Error for the whole archive, while a bad name, a
// duplicate or data past the end only marks that one entry. The last tests cover name lookup, case
// folding and conversion for display. PrintTo stands in the namespace of EntryProblem so that
// GoogleTest finds it by argument-dependent lookup, and it supplies a text for None, whose message
// is null.
void PrintTo(EntryProblem problem, std::ostream* os) {
    const char* message = ProblemMessage(problem);
    *os << (message ? message : "no problem");
}

namespace {

using velmora::testing::ImgBuilder;

// The span borrows the string's buffer, so the string must outlive every use of it.
std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// The whole archive is passed as the directory's bytes, and its length as the archive size against
// which entries are checked.
std::vector<Entry> Read(const std::string& bytes) { return ReadDirectory(AsBytes(bytes), bytes.size()); }

// The message of the Error that reading throws, or "" when it reads.
std::string ReadFailure(const std::string& bytes) {
    // Only Error is caught, so an exception of another type escapes and fails the test instead of
    // passing for a message.
    try {
        Read(bytes);
        return "";
    } catch (const Error& e) {
        return e.what();
    }
}

// Most rows damage one part of a good archive with a single entry. The directory needs 8 bytes of
// header and 32 per entry, so keeping 8 + 31 bytes leaves it one byte short. A count of 2^32 - 1
// would need over 137 GB and must be refused by its size.
TEST(ImgDirectory, ArchivesThatAreRefusedWhole) {
    const std::string ok = [] {
        ImgBuilder img;
        img.Add("a.ipl");
        return img.Bytes();
    }();
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"empty file", "", kNotImgArchiveMessage},
        {"three bytes of the magic", "VER", kNotImgArchiveMessage},
        {"version 1 directory", "VER1" + ok.substr(4), kNotImgArchiveMessage},
        {"lower-case magic", "ver2" + ok.substr(4), kNotImgArchiveMessage},
        {"binary IPL file", "bnry" + ok.substr(4), kNotImgArchiveMessage},
        {"count cut short", "VER2\x01\x00", kDirectoryPastEndMessage},
        {"no room for the one entry", ok.substr(0, 8 + 31), kDirectoryPastEndMessage},
        {"count of 2^32 - 1 in a small file", "VER2\xFF\xFF\xFF\xFF" + ok.substr(8), kDirectoryPastEndMessage},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadFailure(row.bytes), row.message);
    }
    // The undamaged archive must read, or the refusals above could come from the builder's bytes
    // and not from the damage.
    EXPECT_EQ(ReadFailure(ok), "");
}

TEST(ImgDirectory, SizeIsKnownFromTheHeaderAloneAndBoundedByTheArchive) {
    // The length is given because the count holds NULs, at which a plain literal would end.
    const std::string header = std::string("VER2\x02\x00\x00\x00", 8);
    // 8 + 2 x 32 = 72. The size is exact and not rounded up to a sector, and an archive that ends
    // right there is accepted.
    EXPECT_EQ(DirectorySize(AsBytes(header), 72), 72u);
    EXPECT_EQ(DirectorySize(AsBytes(header), 4096), 72u);
    try {
        DirectorySize(AsBytes(header), 71);
        ADD_FAILURE() << "a 71-byte archive cannot hold two entries";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), kDirectoryPastEndMessage);
    }
    // An empty directory is an archive too.
    EXPECT_TRUE(Read(std::string("VER2\0\0\0\0", 8)).empty());
}

TEST(ImgDirectory, EntriesSayWhereTheirSectorsLie) {
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", std::string(5000, 'x'));  // 3 sectors
    img.Add("second.ipl");
    img.Last().second_size = 2;                // the second size wins where it is not 0
    // The data grows along with the size, so that both sectors exist and the next entry starts at
    // 4 + 2 = 6.
    img.Last().data.resize(2 * 2048, 'y');
    img.Add(std::string("junk.ipl\0\xFF\x01tail", 15));      // what follows the NUL is not the name
    img.Add("exactly_23_characters.a");
    img.Add("twenty_four_characters.a");       // no NUL at all: the whole field
    img.Add("empty.ipl", "");                  // no sectors
    const std::vector<Entry> entries = Read(img.Bytes());

    // The directory takes 8 + 6 x 32 = 200 bytes and so fills sector 0 alone. Data starts at
    // sector 1, and each offset is the one before plus its size: 1 + 3 = 4, 4 + 2 = 6, and so on.
    // The empty entry keeps an offset but has no sectors.
    const std::vector<Entry> expected = {
        {"lae2_stream3.ipl", 1, 3, EntryProblem::None},
        {"second.ipl", 4, 2, EntryProblem::None},
        {"junk.ipl", 6, 1, EntryProblem::None},
        {"exactly_23_characters.a", 7, 1, EntryProblem::None},
        {"twenty_four_characters.a", 8, 1, EntryProblem::None},
        {"empty.ipl", 9, 0, EntryProblem::None},
    };
    EXPECT_EQ(entries, expected);
    // The fields count sectors; these two methods give bytes.
    EXPECT_EQ(entries[1].offset(), 4u * 2048);
    EXPECT_EQ(entries[1].size(), 2u * 2048);
}

TEST(ImgDirectory, EntriesThatAReaderLeavesAlone) {
    ImgBuilder img;
    // The rows share one archive, so their order matters: "a.ipl" must come first for the next two
    // to be duplicates, and "../x.ipl" must come before "../X.IPL", which would otherwise not show
    // that the unsafe name is reported first.
    const struct {
        const char* name;
        std::string name_field;
        EntryProblem problem;
    } rows[] = {
        {"plain name", "a.ipl", EntryProblem::None},
        {"same name in other case", "A.IPL", EntryProblem::Duplicate},
        {"same name again", "a.ipl", EntryProblem::Duplicate},
        {"slash", "../x.ipl", EntryProblem::UnsafeName},
        {"backslash", "..\\x.ipl", EntryProblem::UnsafeName},
        {"drive", "c:x.ipl", EntryProblem::UnsafeName},
        {"dot", ".", EntryProblem::UnsafeName},
        {"dot dot", "..", EntryProblem::UnsafeName},
        {"empty name", "", EntryProblem::UnsafeName},
        {"empty name after junk", std::string("\0a.ipl", 6), EntryProblem::UnsafeName},
        {"line break", "a\nb.ipl", EntryProblem::UnsafeName},
        {"escape", "a\x1b[2J", EntryProblem::UnsafeName},
        {"delete character", "a\x7f", EntryProblem::UnsafeName},
        {"unsafe and a duplicate: unsafe first", "../X.IPL", EntryProblem::UnsafeName},
        {"dots inside a name are fine", "a..b.ipl", EntryProblem::None},
        {"spaces and bytes above 127 are fine", "caf\xE9 1.ipl", EntryProblem::None},
    };
    for (const auto& row : rows) img.Add(row.name_field);
    // Past the end: a duplicate says so first; a lone one is past the end.
    img.Add("half.ipl", std::string(2048, 'h')).size = 2;  // one sector of two is there
    for (const char* name : {"A.ipl", "far.ipl"}) {
        // With no data of their own, these two leave the archive ending after the one sector of
        // "half.ipl", which therefore still runs past the end.
        img.Add(name, "");
        img.Last().offset = 1000;
        img.Last().size = 1;
    }

    const std::vector<Entry> entries = Read(img.Bytes());
    // A wrong count stops the test here, because the checks below index entries by row.
    ASSERT_EQ(entries.size(), std::size(rows) + 3);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(entries[i].problem, rows[i].problem);
    }
    EXPECT_EQ(entries[std::size(rows)].problem, EntryProblem::PastEnd) << "half.ipl";
    EXPECT_EQ(entries[std::size(rows) + 1].problem, EntryProblem::Duplicate) << "A.ipl";
    EXPECT_EQ(entries[std::size(rows) + 2].problem, EntryProblem::PastEnd) << "far.ipl";

    EXPECT_STREQ(ProblemMessage(EntryProblem::UnsafeName), "Name is not a plain file name");
    EXPECT_STREQ(ProblemMessage(EntryProblem::Duplicate), "Skipped: an earlier entry has the same name");
    EXPECT_STREQ(ProblemMessage(EntryProblem::PastEnd), "Entry runs past the end of the archive");
    // None gives a null pointer and not an empty text, so callers must test for it before
    // printing.
    EXPECT_EQ(ProblemMessage(EntryProblem::None), nullptr);
}

// Two entries need 72 bytes, so sector 0 is the directory's. The last row puts "b.ipl" on the
// sector that "a.ipl" already uses: sharing data with another entry is no reason to refuse.
TEST(ImgDirectory, AnEntryInsideTheDirectoryRefusesTheArchive) {
    const struct {
        const char* name;
        std::uint32_t offset;
        std::uint16_t size;
        const char* message;
    } rows[] = {
        {"at sector 0", 0, 1, kEntryOverlapsDirectoryMessage},
        {"empty at sector 0", 0, 0, ""},  // lies nowhere
        {"right after the directory", 1, 1, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ImgBuilder img;
        img.Add("a.ipl");
        img.Add("b.ipl", "");
        img.Last().offset = row.offset;
        img.Last().size = row.size;
        EXPECT_EQ(ReadFailure(img.Bytes()), row.message);
    }
    // A directory of 64 entries takes two sectors; sector 1 is still inside it.
    ImgBuilder big;
    // 8 + 64 x 32 = 2056 bytes, 8 more than a sector holds, so data can start at sector 2 at the
    // earliest.
    for (int i = 0; i < 64; ++i) big.Add("e" + std::to_string(i));
    EXPECT_EQ(ReadFailure(big.Bytes()), "");
    big.Last().offset = 1;
    EXPECT_EQ(ReadFailure(big.Bytes()), kEntryOverlapsDirectoryMessage);
}

TEST(ImgDirectory, FindEntryIgnoresAsciiCaseAndTakesTheFirst) {
    ImgBuilder img;
    img.Add("LAE2_stream3.ipl");
    img.Add("lae2_STREAM3.IPL");
    img.Add("\xC9t\xC9.ipl");
    const std::vector<Entry> entries = Read(img.Bytes());
    // Both of the first two entries match when case is ignored; the lower index wins.
    EXPECT_EQ(FindEntry(entries, "lae2_stream3.ipl"), 0u);
    EXPECT_EQ(FindEntry(entries, "\xC9T\xC9.IPL"), 2u);
    EXPECT_EQ(FindEntry(entries, "\xE9t\xE9.ipl"), std::nullopt) << "only ASCII letters fold";
    // The entry stores the single byte C9, while this name spells the same letter in UTF-8. Lookup
    // accepts either form, and in both only ASCII letters fold.
    EXPECT_EQ(FindEntry(entries, "\u00C9T\u00C9.IPL"), 2u) << "as a modder types what list shows";
    EXPECT_EQ(FindEntry(entries, "\u00E9t\u00E9.ipl"), std::nullopt);
    EXPECT_EQ(FindEntry(entries, "lae2_stream3"), std::nullopt);
    EXPECT_EQ(FindEntry(entries, ""), std::nullopt);
}

// Upper and lower case differ by 32, but so do pairs such as "@" and "`" or C9 and E9. A
// comparison that merely ignored that bit would pass the alphabets and fail these rows.
TEST(ImgDirectory, CaseFoldsEveryAsciiLetterAndNothingBesideThem) {
    const struct {
        const char* name;
        std::string a, b;
        bool equal;
    } rows[] = {
        {"upper and lower alphabet", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz", true},
        {"lower and upper alphabet", "abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", true},
        // The bytes 32 apart from the letters' neighbours are no pair.
        {"@ before A and ` before a", "@", "`", false},
        {"[ after Z and { after z", "[", "{", false},
        {"A and `", "A", "`", false},
        {"Z and {", "Z", "{", false},
        {"@ and a", "@", "a", false},
        {"[ and z", "[", "z", false},
        {"Latin-1 letters do not fold", "\xC9", "\xE9", false},
        {"lengths differ", "a.ipl", "a.ipl ", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EqualIgnoringAsciiCase(row.a, row.b), row.equal);
    }
    // Each letter alone, so a rule that misses one shows which.
    for (char c = 'A'; c <= 'Z'; ++c) {
        SCOPED_TRACE(std::string(1, c));
        EXPECT_TRUE(EqualIgnoringAsciiCase(std::string(1, c), std::string(1, static_cast<char>(c + 32))));
        // Each letter is also held against the lower case of the next one: 'A' + 33 is 'b'. 'Z'
        // has no next letter, so it is compared with 'A'.
        EXPECT_FALSE(EqualIgnoringAsciiCase(std::string(1, c), std::string(1, static_cast<char>(c + 1 == '[' ? 'A' : c + 33))));
    }
}

TEST(ImgDirectory, NamesAreReadAsWindows1252AndCannotSteerTheTerminal) {
    // clang-format off
    const struct {
        const char* name;
        std::string bytes;
        // The conversion alone, which keeps control characters and turns the five bytes that
        // Windows-1252 leaves undefined into the code points of the same number.
        std::string utf8;
        // The form for a terminal, where control and undefined bytes become \xNN. Printed raw, ESC
        // [2J would clear the screen. Bytes that happen to form UTF-8 are not recognised as such:
        // C3 9F comes out as two characters.
        std::string shown;
    } rows[] = {
        {"ASCII",              "lae2_stream3.ipl",  "lae2_stream3.ipl",            "lae2_stream3.ipl"},
        {"Latin-1 range",      "caf\xE9\xFF\xA0",   "caf\u00E9\u00FF\u00A0",         "caf\u00E9\u00FF\u00A0"},
        {"80 to 9F",           "\x80\x8A\x9F",       "\u20AC\u0160\u0178",            "\u20AC\u0160\u0178"},
        {"undefined bytes",    "\x81\x8D\x8F\x90\x9D", "\u0081\u008D\u008F\u0090\u009D", "\\x81\\x8D\\x8F\\x90\\x9D"},
        {"control bytes",      "a\x1b[2J\tb\x7f",    "a\x1b[2J\tb\x7f",               "a\\x1B[2J\\x09b\\x7F"},
        {"UTF-8 bytes as they are", "\xC3\x9F",       "\u00C3\u0178",                  "\u00C3\u0178"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Utf8Name(row.bytes), row.utf8);
        EXPECT_EQ(PrintableName(row.bytes), row.shown);
    }
}

}  // namespace
}  // namespace velmora::img
