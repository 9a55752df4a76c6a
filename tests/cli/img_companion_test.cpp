// The img commands, run as a user runs them, on archives built byte by byte.

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/change_record.h"
#include "support/ipl_file.h"
#include "support/companion.h"
#include "support/img_builder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Companion;
using testing::ImgBuilder;
using testing::ReadFile;
using Result = testing::CompanionResult;
using testing::SampleCar;
using testing::SampleInst;
using testing::WriteFile;

// Fills up with zeros to whole sectors, the form in which an archive holds an entry: 3000 bytes
// become 4096.
std::string Padded(std::string bytes) {
    bytes.resize(ImgBuilder::SectorsFor(bytes.size()) * ImgBuilder::kSector, '\0');
    return bytes;
}

// An archive with one of everything a reader meets: binary IPLs, another
// kind of entry, a second size field with junk after a name, a later
// duplicate, an unsafe name and an entry past the end.
std::string MixedArchive() {
    // The directory takes sector 0, so the entries' data start at sectors 1, 2, 4, 6 and 7, which
    // the list test shows as bytes 2048, 4096, 8192, 12288 and 14336.
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", testing::SampleIplBytes(2, 1));
    img.Add("model.dff", std::string(3000, 'm'));
    // The explicit length of 20 keeps the zero byte and the junk behind it; a plain literal would
    // end at the zero. The second sector of j's can only be reached through the second size field.
    img.Add(std::string("junk_stream0.ipl\0XYZ", 20), Padded(testing::SampleIplBytes(1, 0)) + std::string(2048, 'j'));
    // The two size fields disagree on purpose: a reader that took the first would stop after one
    // sector and lose the j's.
    img.Last().size = 1;
    img.Last().second_size = 2;
    img.Add("LAE2_STREAM3.IPL", testing::SampleIplBytes(0, 0));
    img.Add("../evil.ipl", testing::SampleIplBytes(0, 0));
    img.Add("far.ipl", "");
    // Offsets count sectors, so this one points at byte 2,048,000, far behind the archive's last
    // byte.
    img.Last().offset = 1000;
    img.Last().size = 1;
    return img.Bytes();
}

// In directory order, as the commands report them. The message for far.ipl is kept apart because a
// test that names its entries gets that one without these two.
constexpr const char* kMixedProblems =
    "gta3.img/LAE2_STREAM3.IPL: Skipped: an earlier entry has the same name.\n"
    "gta3.img/../evil.ipl: Name is not a plain file name.\n";
constexpr const char* kFarProblem = "gta3.img/far.ipl: Entry runs past the end of the archive.\n";

class ImgCompanion : public Companion {
protected:
    // The messages about files that cannot be opened quote the full path, although the command
    // line gives a relative one.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Counts files and folders directly inside, without going deeper. Called on ".", it also shows
    // whether a command left a temporary file or a change record behind.
    std::size_t Entries(const std::string& folder) const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_ / folder), fs::directory_iterator()));
    }
};

// The columns are name, offset and size in bytes, instance and car counts, and the problem. A
// model has no counts and ends after three columns; far.ipl has counts nobody can read, so they
// stay empty and the problem keeps its sixth place.
TEST_F(ImgCompanion, ListShowsTheDirectoryAsItStandsWithEachEntrysProblem) {
    WriteFile(dir_ / "gta3.img", MixedArchive());
    const Result r = Run("img list gta3.img");
    EXPECT_EQ(r.out,
              "lae2_stream3.ipl\t2048\t2048\t2\t1\n"
              "model.dff\t4096\t4096\n"
              "junk_stream0.ipl\t8192\t4096\t1\t0\n"
              "LAE2_STREAM3.IPL\t12288\t2048\t0\t0\tduplicate\n"
              "../evil.ipl\t14336\t2048\t0\t0\tunsafe name\n"
              "far.ipl\t2048000\t2048\t\t\tpast the end\n");
    EXPECT_EQ(r.err, "") << "the problems are in the sixth column";
    EXPECT_EQ(r.status, 0) << "the directory itself was read";

    // Signed counts; names as the game's tools wrote them (Windows-1252) in
    // UTF-8, control bytes made visible, a name filling its field whole.
    ImgBuilder img;
    // Written as a subtraction because 2147483648 does not fit an int, so negating it would not be
    // an int expression. The value is the smallest a signed 32-bit count can hold.
    TIplHeader odd = MakeHeader(-1, -2147483647 - 1);
    std::string bytes;
    AppendHeader(bytes, odd);
    img.Add("odd.ipl", bytes);
    img.Add("short.ipl", "bnry");  // the rest of the sector reads as a header of zeros
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // the "e" would become part of \xDF.
    img.Add("Stra\xDF" "e_\x80.ipl", "data");
    img.Add("tab\there\x1B[2J.dff", "data");
    // Fills the 24-byte name field to its last byte and leaves no room for a closing zero, so the
    // reader has to stop at the field's end.
    img.Add("twenty_four_characters.a", "data");
    // Windows-1252 assigns no character to 0x81, so there is nothing to turn into UTF-8 and the
    // byte is shown as \x81.
    img.Add("lost\x81.ipl", "data");
    // Repeats odd.ipl in other letters: names are compared without regard to case.
    img.Add("ODD.IPL", "data");
    WriteFile(dir_ / "names.img", img.Bytes());
    const Result names = Run("img list names.img");
    EXPECT_EQ(names.out,
              "odd.ipl\t2048\t2048\t-1\t-2147483648\n"
              "short.ipl\t4096\t2048\t0\t0\n"
              "Stra\u00DFe_\u20AC.ipl\t6144\t2048\n"
              "tab\\x09here\\x1B[2J.dff\t8192\t2048\t\t\tunsafe name\n"
              "twenty_four_characters.a\t10240\t2048\n"
              "lost\\x81.ipl\t12288\t2048\n"
              "ODD.IPL\t14336\t2048\t\t\tduplicate\n");
    EXPECT_EQ(names.err, "");
    EXPECT_EQ(names.status, 0);
}

TEST_F(ImgCompanion, AnArchiveThatCannotBeReadFailsEveryCommandAtOnce) {
    ImgBuilder good;
    good.Add("a.ipl");
    ImgBuilder overlapping;
    overlapping.Add("a.ipl");
    overlapping.Add("b.ipl", "");
    // Sector 0 holds the directory itself, so this entry claims the directory's bytes as its data.
    overlapping.Last().offset = 0;
    overlapping.Last().size = 1;
    ImgBuilder cut;
    for (int i = 0; i < 10; ++i) cut.Add("e" + std::to_string(i));
    // The file ends after the 8-byte head and five of the ten 32-byte slots, at byte 168, while
    // the count still says ten.
    cut.cut_at = 8 + 32 * 5;
    ImgBuilder huge_count;
    huge_count.Add("a.ipl");
    // So many slots of 32 bytes would take about 128 GiB; the count has to be held against the
    // file's real size.
    huge_count.count = 0xFFFFFFFFu;
    ImgBuilder version1 = good;
    version1.magic = "VER1";
    // The path exists and has the right extension, but it is no file that can be read.
    fs::create_directory(dir_ / "folder.img");
    WriteFile(dir_ / "version1.img", version1.Bytes());
    WriteFile(dir_ / "cut.img", cut.Bytes());
    WriteFile(dir_ / "huge_count.img", huge_count.Bytes());
    WriteFile(dir_ / "overlapping.img", overlapping.Bytes());
    WriteFile(dir_ / "a.ipl", testing::SampleIplBytes(0, 0));

    const struct {
        const char* name;
        std::string archive;
        std::string message;
    } rows[] = {
        {"missing", "missing.img", "Cannot open file \"" + Path("missing.img") + "\". No such file or directory."},
        {"a folder", "folder.img", "Cannot open file \"" + Path("folder.img") + "\". Is a directory."},
        {"version 1", "version1.img", "This isn't an IMG archive of version 2."},
        {"cut directory", "cut.img", "The archive's directory runs past the end of the file."},
        {"count beyond the file", "huge_count.img", "The archive's directory runs past the end of the file."},
        {"entry inside the directory", "overlapping.img", "An entry overlaps the archive's directory."},
    };
    for (const auto& row : rows) {
        // Each entry is a command with its options. The archive goes in at the first space, so
        // "extract -d out" becomes "extract cut.img -d out"; the two writing commands get a.ipl as
        // input at the end.
        for (const std::string command : {"list", "extract -d out", "to-text -d out", "put", "to-binary"}) {
            SCOPED_TRACE(std::string(row.name) + ", img " + command);
            // Stays empty for the missing archive and the folder, which have no bytes to compare
            // afterwards.
            const std::string before = fs::is_regular_file(dir_ / row.archive) ? ReadFile(dir_ / row.archive) : "";
            const std::string inputs = command == "put" || command == "to-binary" ? " a.ipl" : "";
            const std::string args = command.substr(0, command.find(' ')) + " " + row.archive +
                                     (command.find(' ') == std::string::npos ? "" : command.substr(command.find(' '))) + inputs;
            // The folder is left from the first round on, hence mkdir -p: a plain mkdir would fail
            // and the command behind && would not run.
            const Result r = Run("img " + args, "mkdir -p out &&");
            EXPECT_EQ(r.status, 1);
            // The one message is the whole error output, the same for every command: none goes on
            // to its own work once the directory is refused.
            EXPECT_EQ(r.err, row.archive + ": " + row.message + "\n");
            EXPECT_EQ(r.out, "");
            if (!before.empty()) {
                EXPECT_EQ(ReadFile(dir_ / row.archive), before);
            }
            EXPECT_EQ(Entries("out"), 0u);
        }
    }
}

TEST_F(ImgCompanion, ControlCharactersOfNamesNeverReachTheTerminalRaw) {
    // A name could clear the screen or move the cursor of the terminal that
    // shows a message about it: every place says it as \xHH.
    ImgBuilder img;
    img.Add("a\x1B[2J.ipl", testing::SampleIplBytes(0, 0));
    img.Add("b\r.ipl", testing::SampleIplBytes(0, 0));
    // 0x7F is the delete character and 0x9D has no character in Windows-1252; both have to come
    // out as \xHH like the codes below 0x20.
    img.Add(std::string("c\x7F\x9D.ipl"), testing::SampleIplBytes(0, 0));
    WriteFile(dir_ / "gta3.img", img.Bytes());
    const std::string problems =
        "gta3.img/a\\x1B[2J.ipl: Name is not a plain file name.\n"
        "gta3.img/b\\x0D.ipl: Name is not a plain file name.\n"
        "gta3.img/c\\x7F\\x9D.ipl: Name is not a plain file name.\n";
    // Three ways for a name to reach the error output. All must write it in the same form, and
    // since a name with a control character is not a plain file name, nothing is extracted or
    // converted.
    const struct {
        const char* name;
        const char* args;
        std::string out;
        std::string err;
    } rows[] = {
        {"extract", "img extract gta3.img -d out", "", problems},
        {"to-text", "img to-text gta3.img -d out", "", problems},
        {"check", "check gta3.img", "", problems},
    };
    fs::create_directory(dir_ / "out");
    // In the list the names are in the standard output, so that stream has to be escaped as well.
    const Result listed = Run("img list gta3.img");
    EXPECT_EQ(listed.out,
              "a\\x1B[2J.ipl\t2048\t2048\t0\t0\tunsafe name\n"
              "b\\x0D.ipl\t4096\t2048\t0\t0\tunsafe name\n"
              "c\\x7F\\x9D.ipl\t6144\t2048\t0\t0\tunsafe name\n");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Entries("out"), 0u);
    }
}

TEST_F(ImgCompanion, ExtractWritesEntriesAsTheirSectorsAndNothingOutsideTheFolder) {
    WriteFile(dir_ / "gta3.img", MixedArchive());
    fs::create_directory(dir_ / "out");
    Result r = Run("img extract gta3.img -d out");
    // One entry with a problem makes the status 1, but the others are still written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string(kMixedProblems) + kFarProblem);
    // The contents tell which of the two equal names was written: the first has 2 instances and 1
    // car, the later duplicate has none.
    EXPECT_EQ(ReadFile(dir_ / "out/lae2_stream3.ipl"), Padded(testing::SampleIplBytes(2, 1)));
    EXPECT_EQ(ReadFile(dir_ / "out/model.dff"), Padded(std::string(3000, 'm')));
    EXPECT_EQ(ReadFile(dir_ / "out/junk_stream0.ipl"), Padded(testing::SampleIplBytes(1, 0)) + std::string(2048, 'j'))
        << "the second size field wins";
    // Three of six entries: the duplicate, the unsafe name and the one past the end are left out.
    EXPECT_EQ(Entries("out"), 3u);
    // Joined to the folder as it stands, "../evil.ipl" would land here, one level above out.
    EXPECT_FALSE(fs::exists(dir_ / "evil.ipl"));
    EXPECT_EQ(Entries("."), 2u) << "only gta3.img and out";

    // Named entries, ignoring case; a name not there is reported.
    r = Run("img extract gta3.img LAE2_Stream3.IPL missing.ipl FAR.IPL -d named", "mkdir named &&");
    EXPECT_EQ(r.status, 1);
    // The messages follow the order in which the names were asked for. Problems of entries nobody
    // named, such as ../evil.ipl, are not mentioned.
    EXPECT_EQ(r.err, "gta3.img/missing.ipl: No entry of that name in the archive.\n" + std::string(kFarProblem));
    // The file takes the directory's spelling, not the one typed, and of the two entries that
    // match it holds the first.
    EXPECT_EQ(ReadFile(dir_ / "named/lae2_stream3.ipl"), Padded(testing::SampleIplBytes(2, 1)));
    EXPECT_EQ(Entries("named"), 1u);

    // An entry called like the archive, extracted beside it, must not replace it.
    ImgBuilder img;
    // Extracted into named, this entry's output path is the archive being read; writing it would
    // destroy the source of the entries still to come.
    img.Add("self.img", std::string(2048, 's'));
    img.Add("other.ipl");
    WriteFile(dir_ / "named/self.img", img.Bytes());
    r = Run("img extract named/self.img -d named");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "named/self.img/self.img: The output would replace the archive itself.\n");
    EXPECT_EQ(ReadFile(dir_ / "named/self.img"), img.Bytes());
    // Only the entry of that name is refused; the one after it is still written.
    EXPECT_EQ(ReadFile(dir_ / "named/other.ipl"), std::string(2048, '\0'));
}

TEST_F(ImgCompanion, ToTextWritesWhatToTextWritesForTheSameBytes) {
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", testing::SampleIplBytes(2, 1));
    img.Add("model.dff", std::string(3000, 'm'));
    std::string cut = testing::SampleIplBytes(3, 0);
    cut.resize(2048 + 76 + 40);  // two sectors claimed in the header, records cut by the entry's end
    // The header claims 200 instances of ten 32-bit fields each, 8000 bytes, while the entry is a
    // single sector of 2048. The records therefore run out before the count does.
    TIplHeader claims = MakeHeader(200, 0);
    std::string header;
    AppendHeader(header, claims);
    img.Add("cut_stream0.ipl", header);
    img.Add("empty.ipl", "");
    WriteFile(dir_ / "gta3.img", img.Bytes());
    // Padded like the entry, so that both commands read exactly the same bytes and the outputs can
    // be compared directly.
    WriteFile(dir_ / "lae2_stream3.ipl", Padded(testing::SampleIplBytes(2, 1)));
    WriteFile(dir_ / "cut_stream0.ipl", Padded(header));

    for (const char* header_flag : {"", " --header"}) {
        SCOPED_TRACE(header_flag[0] ? "with header" : "listing only");
        const Result file = Run(std::string("to-text") + header_flag + " lae2_stream3.ipl");
        ASSERT_EQ(file.status, 0);
        // The other spelling of the extension also checks that the entry is found whatever its
        // case.
        const Result entry = Run(std::string("img to-text") + header_flag + " gta3.img LAE2_STREAM3.ipl -o -");
        EXPECT_EQ(entry.status, 0);
        EXPECT_EQ(entry.err, "");
        EXPECT_EQ(entry.out, file.out);
    }

    // Every binary IPL when none is named; a failing one as to-text says it.
    const Result file = Run("to-text cut_stream0.ipl");
    ASSERT_EQ(file.status, 1);
    // Keeps the message from the first colon on. The file name before it differs from the
    // archive/entry form, the wording behind it must not.
    const std::string cut_message = file.err.substr(file.err.find(':'));
    fs::create_directory(dir_ / "txt");
    Result r = Run("img to-text gta3.img -d txt");
    EXPECT_EQ(r.status, 1);
    // With no entry named, model.dff and the empty empty.ipl are passed over without a word; only
    // the IPL that fails is reported.
    EXPECT_EQ(r.err, "gta3.img/cut_stream0.ipl" + cut_message);
    EXPECT_EQ(ReadFile(dir_ / "txt/lae2_stream3.ipl"), Run("to-text lae2_stream3.ipl").out);
    // The failing IPL leaves no half-written text behind.
    EXPECT_EQ(Entries("txt"), 1u);

    // A named entry that is no binary IPL is a notice, as for a file.
    r = Run("img to-text gta3.img model.dff -o model.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gta3.img/model.dff: This isn't a correct binary ipl\n");
    EXPECT_FALSE(fs::exists(dir_ / "model.txt"));
    // Asked for by name, the empty entry does get its message, unlike in the run over the whole
    // archive above.
    r = Run("img to-text gta3.img empty.ipl lae2_stream3.ipl -d txt");
    EXPECT_EQ(r.err, "gta3.img/empty.ipl: This isn't a correct binary ipl\n");

    // Unsafe and duplicate binary IPLs are reported, not written.
    WriteFile(dir_ / "mixed.img", MixedArchive());
    r = Run("img to-text mixed.img -d txt2", "mkdir txt2 &&");
    EXPECT_EQ(r.err, "mixed.img/LAE2_STREAM3.IPL: Skipped: an earlier entry has the same name.\n"
                     "mixed.img/../evil.ipl: Name is not a plain file name.\n"
                     "mixed.img/far.ipl: Entry runs past the end of the archive.\n")
        << "an IPL past the end has no bytes to say what it is, and is not passed over in silence";
    // What remains is lae2_stream3.ipl and junk_stream0.ipl, the two binary IPLs that have plain
    // names of their own and lie inside the archive.
    EXPECT_EQ(Entries("txt2"), 2u);
    EXPECT_FALSE(fs::exists(dir_ / "evil.ipl"));
}

// The archive's entries as (name, bytes), in directory order.
struct ArchiveEntry {
    std::string name;
    // Counted in sectors, as the directory stores it.
    std::uint32_t offset;
    std::string bytes;
};

// Reads the directory by hand rather than through the program's own reader, so a mistake shared by
// reader and writer cannot hide. The count is taken from its two low bytes, which is enough below
// 65,536 entries. Every entry must start inside the archive: substr throws for an offset behind
// its end.
std::vector<ArchiveEntry> EntriesOf(const std::string& archive) {
    std::vector<ArchiveEntry> entries;
    const std::uint32_t count = static_cast<std::uint8_t>(archive[4]) | static_cast<std::uint8_t>(archive[5]) << 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        // The slots follow the 8-byte head, 32 bytes each: four of offset, two of size, two of
        // second size and 24 of name.
        const auto* at = reinterpret_cast<const std::uint8_t*>(archive.data()) + 8 + 32 * i;
        // The top byte is cast before the shift: as a promoted int, a value of 0x80 or more
        // shifted by 24 would not fit.
        const std::uint32_t offset = at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
        const std::uint32_t size = at[4] | at[5] << 8;
        EXPECT_EQ(at[6] | at[7] << 8, 0) << "a writer writes 0 in the second size";
        const std::string field(reinterpret_cast<const char*>(at + 8), 24);
        // A name that fills the field has no zero; find then gives npos and the whole field is the
        // name.
        const std::string name = field.substr(0, field.find('\0'));
        // Searches from the name's end, so junk kept behind the closing zero is caught.
        EXPECT_EQ(field.find_first_not_of('\0', name.size()), std::string::npos) << "names are zero-filled";
        entries.push_back({name, offset, archive.substr(offset * 2048, size * 2048)});
    }
    return entries;
}

TEST_F(ImgCompanion, PutReplacesInPlaceOrAddsAtTheEndWithoutGaps) {
    ImgBuilder img;
    // The bytes after the zero are leftovers in the name field. The update rewrites the directory,
    // and EntriesOf checks that they are gone.
    img.Add(std::string("a.ipl\0junk", 10), std::string(2048, 'a'));
    img.Add("b.dff", std::string(4096, 'b'));
    img.Last().offset = 10;  // a gap, closed in what we write
    img.Add("c.ipl", std::string(2048, 'c'));
    WriteFile(dir_ / "gta3.img", img.Bytes());
    // A mode unlike the usual 0644, so an archive replaced by a newly created file would show if
    // its permissions were not carried over.
    fs::permissions(dir_ / "gta3.img", fs::perms(0640));
    // 5000 bytes need three sectors where the old b.dff had two, so the entries after it cannot
    // keep a place right behind the old size.
    WriteFile(dir_ / "B.DFF", std::string(5000, 'B'));
    fs::create_directory(dir_ / "new");
    WriteFile(dir_ / "new/new.ipl", "new");

    const Result r = Run("img put gta3.img B.DFF new/new.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The sizes are those of the input files, not of the padded entries.
    EXPECT_EQ(r.out, "gta3.img/b.dff: replaced (5000 bytes)\ngta3.img/new.ipl: added (3 bytes)\n");
    const std::string archive = ReadFile(dir_ / "gta3.img");
    const std::vector<ArchiveEntry> entries = EntriesOf(archive);
    // Has to stop the test on a mismatch: the loop below indexes expected by the number of entries
    // found.
    ASSERT_EQ(entries.size(), 4u);
    const struct {
        const char* name;
        std::uint32_t offset;
        std::string bytes;
    } expected[] = {
        {"a.ipl", 1, std::string(2048, 'a')},
        {"b.dff", 2, Padded(std::string(5000, 'B'))},  // the directory's spelling stays
        {"c.ipl", 5, std::string(2048, 'c')},
        {"new.ipl", 6, Padded("new")},
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].offset, expected[i].offset);
        EXPECT_EQ(entries[i].bytes, expected[i].bytes);
    }
    // One sector of directory, then 1 + 3 + 1 + 1 of data: the gap before b.dff is gone and
    // nothing trails the last entry.
    EXPECT_EQ(archive.size(), 7u * 2048);
    EXPECT_EQ(fs::status(dir_ / "gta3.img").permissions() & fs::perms::all, fs::perms(0640));
    // The archive, B.DFF and the folder new.
    EXPECT_EQ(Entries("."), 3u) << "no temporary file is left";
}

// An archive laid out by the rule, with room left in its directory: put
// writes there; one with a hole is rebuilt on demand, and the summary says
// which is which.
TEST_F(ImgCompanion, SummaryPutInPlaceAndRebuild) {
    ImgBuilder img;
    img.Add("a.ipl", std::string(2048, 'a'));
    img.Add("b.dff", std::string(4096, 'b'));
    img.Last().offset = 10;  // a hole of 8 sectors before it
    // Four bytes behind the last sector belong to no entry; the summary counts them as unused and
    // rebuild drops them.
    WriteFile(dir_ / "gta3.img", img.Bytes() + "tail");
    WriteFile(dir_ / "a.ipl", "A");

    Result r = Run("img list --summary gta3.img");
    EXPECT_EQ(r.status, 0);
    // The file is 12 sectors and the tail. A directory sector has room for 63 slots, (2048 - 8) /
    // 32 rounded down, of which two are taken: 61 left. Unused are the 1976 bytes after those
    // slots (2048 - 72), the hole of 8 sectors and the 4 bytes of tail.
    EXPECT_EQ(r.out, "size\t" + std::to_string(12 * 2048 + 4) +
                         "\nentries\t2\ndirectory room\t61\nunused bytes\t" +
                         std::to_string(2048 - 72 + 8 * 2048 + 4) + "\nlayout\tneeds rebuild\n");

    r = Run("img rebuild gta3.img");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Four sectors remain: the directory, one for a.ipl and two for b.dff.
    EXPECT_EQ(r.out, "gta3.img: rebuilt: 2 entries, " + std::to_string(4 * 2048) + " bytes (" +
                         std::to_string(12 * 2048 + 4) + " before)\n");
    ImgBuilder rebuilt;
    rebuilt.Add("a.ipl", std::string(2048, 'a'));
    rebuilt.Add("b.dff", std::string(4096, 'b'));
    // Compared byte for byte with an archive built without a hole, so order, offsets and padding
    // all have to match.
    EXPECT_EQ(ReadFile(dir_ / "gta3.img"), rebuilt.Bytes());

    r = Run("img list --summary gta3.img");
    // The 1976 bytes left are the free part of the directory sector; they count as unused even in
    // an archive that is in order.
    EXPECT_EQ(r.out, "size\t8192\nentries\t2\ndirectory room\t61\nunused bytes\t1976\nlayout\tin order\n");

    // Within its sector: only that sector changes.
    r = Run("img put gta3.img a.ipl");
    EXPECT_EQ(r.status, 0);
    std::string expected = rebuilt.Bytes();
    // a.ipl owns sector 1. Its one new byte is followed by zeros up to the sector's end, so none
    // of the old a's may survive behind it.
    expected.replace(2048, 2048, Padded("A"));
    EXPECT_EQ(ReadFile(dir_ / "gta3.img"), expected);
    EXPECT_EQ(Entries("."), 2u) << "no record is left";
}

// A change cut short (the record beside the archive, the archive half
// written): the next command that opens the archive puts it right and says so.
TEST_F(ImgCompanion, TheNextCommandFinishesOrUndoesACutChange) {
    ImgBuilder img;
    img.Add("a.ipl", std::string(2048, 'a'));
    const std::string old_archive = img.Bytes();
    // A copy with one entry more differs from the old archive in three places: the count, the
    // second directory slot and a new sector at the end.
    ImgBuilder added = img;
    added.Add("new.ipl", "n");
    // The archive's state decides the direction: with all the new bytes in place the change is
    // finished, otherwise the old archive comes back. Listing, summary and extracting all have to
    // do this before they read the directory.
    const struct {
        const char* name;
        const char* command;
        bool archive_written;  // all of the change's bytes are in the archive
        std::string err;
        std::string archive;
    } rows[] = {
        {"cut before the archive was written", "img list gta3.img", false,
         "gta3.img: rolled back an interrupted change of 1 file\n", old_archive},
        {"cut after", "img extract gta3.img -d .", true,
         "gta3.img: finished an interrupted change of 1 file\n", added.Bytes()},
        {"before put itself", "img list --summary gta3.img", false,
         "gta3.img: rolled back an interrupted change of 1 file\n", old_archive},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir_ / "gta3.img", row.archive_written ? added.Bytes() : old_archive);
        // The record as put writes it before it touches the archive: the
        // old bytes of the count and of the directory slot, none of the
        // data, which lies past the old end.
        std::string old_count = old_archive.substr(4, 4);
        // Slot 1 starts at 8 + 32 * 1 = 40. It is still unused in the old archive, but its bytes
        // are needed to undo the change.
        std::string old_slot = old_archive.substr(40, 32);
        const std::string new_data = Padded("n");
        const std::string new_slot = added.Bytes().substr(40, 32);
        // Each item is an offset, the bytes after the change and the bytes before it. The new data
        // start at sector 2, exactly the old end, so there are no earlier bytes to give; the old
        // size in the record tells where the file has to end again.
        WriteFile(dir_ / "gta3.img.velmora-commit",
                  testing::ChangeRecordBytes("gta3.img", old_archive.size(), added.Bytes().size(),
                                             {{4, added.Bytes().substr(4, 4), old_count},
                                              {40, new_slot, old_slot},
                                              {2 * 2048, new_data, ""}}));
        const Result r = Run(row.command);
        // Putting the archive right is a notice, not a failure: the command then does its own work
        // and exits 0.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(ReadFile(dir_ / "gta3.img"), row.archive);
        // A record left behind would make the next command repair the archive again.
        EXPECT_FALSE(fs::exists(dir_ / "gta3.img.velmora-commit"));
    }
}

TEST_F(ImgCompanion, PutChangesNothingWhenAnyInputFails) {
    ImgBuilder img;
    img.Add("a.ipl", std::string(2048, 'a'));
    img.Add("b.ipl", std::string(2048, 'b'));
    const std::string original = img.Bytes();
    // A sound input put beside the failing ones, before or after them: it must not go in when its
    // neighbour is refused.
    WriteFile(dir_ / "good.ipl", "good");
    // 24 characters would fill the name field and leave no closing zero. The list command reads
    // such a name, but put does not write one.
    WriteFile(dir_ / "twenty_four_characters.a", "long");
    fs::create_directories(dir_ / "x");
    fs::create_directories(dir_ / "y");
    // Two folders allow two inputs whose names differ only in case and would claim the same entry.
    WriteFile(dir_ / "x/a.ipl", "x");
    WriteFile(dir_ / "y/A.IPL", "y");
    WriteFile(dir_ / "big.ipl", "");
    // One byte over 65,535 sectors needs a 65,536th, more than the directory's 16-bit size field
    // can say.
    fs::resize_file(dir_ / "big.ipl", 65535u * 2048 + 1);  // sparse: refused before it is read
    WriteFile(dir_ / "none.txt", "cars\r\nend\r\n");
    // The inst line has four fields, numbered 0 to 3, so reading the fifth fails as index 4, which
    // is the number in the message.
    WriteFile(dir_ / "bad.txt", "inst\r\n1, dummy, 0, 1.5\r\nend\r\ncars\r\nend\r\n");

    const struct {
        const char* name;
        std::string args;
        std::string err;
    } rows[] = {
        {"missing input", "put gta3.img good.ipl missing.ipl",
         "missing.ipl: Cannot open file \"" + Path("missing.ipl") + "\". No such file or directory.\n"},
        {"input is a folder", "put gta3.img x good.ipl", "x: Cannot open file \"" + Path("x") + "\". Is a directory.\n"},
        {"name of 24 characters", "put gta3.img good.ipl twenty_four_characters.a",
         "twenty_four_characters.a: Name longer than 23 characters.\n"},
        {"entry beyond 65,535 sectors", "put gta3.img big.ipl good.ipl", "big.ipl: Entry larger than 65,535 sectors.\n"},
        {"two inputs of one name", "put gta3.img x/a.ipl good.ipl y/A.IPL",
         "y/A.IPL: Another input goes in under the same name.\n"},
        // Only a "cars" section: --as-game would read it, and the hint says so.
        {"a text without sections", "to-binary gta3.img none.txt",
         "none.txt: Error on compiling\n"
         "none.txt: this is a text IPL with other sections; --as-game reads it as the game does\n"},
        {"a text that does not convert", "to-binary gta3.img bad.txt none.txt",
         "bad.txt: line 2: List index out of bounds (4)\nnone.txt: Error on compiling\n"
         "none.txt: this is a text IPL with other sections; --as-game reads it as the game does\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir_ / "gta3.img", original);
        const Result r = Run("img " + row.args);
        EXPECT_EQ(r.status, 1);
        // Where two inputs are bad, both are named: the first failure does not end the checking.
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(ReadFile(dir_ / "gta3.img"), original);
    }

    // An entry that stays must be copied whole; one past the end stops the update.
    img.Add("far.ipl", "");
    img.Last().offset = 100;
    img.Last().size = 1;
    WriteFile(dir_ / "gta3.img", img.Bytes());
    Result r = Run("img put gta3.img good.ipl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "gta3.img/far.ipl: Entry runs past the end of the archive.\n");
    // Nothing is written although good.ipl itself is fine, because the update would have to carry
    // far.ipl along without having its bytes.
    EXPECT_EQ(ReadFile(dir_ / "gta3.img"), img.Bytes());
    // Replacing it is fine.
    WriteFile(dir_ / "FAR.IPL", "near");
    r = Run("img put gta3.img FAR.IPL");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // far.ipl was added last and a replaced entry keeps its place in the directory, so it is still
    // at the back.
    EXPECT_EQ(EntriesOf(ReadFile(dir_ / "gta3.img")).back().bytes, Padded("near"));
}

TEST_F(ImgCompanion, ToBinaryPutsWhatToBinaryWrites) {
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", testing::SampleIplBytes(0, 0));
    img.Add("model.dff", std::string(3000, 'm'));
    WriteFile(dir_ / "gta3.img", img.Bytes());
    const std::string text = std::string("inst\r\n") + testing::kSampleInstLine + "\r\nend\r\ncars\r\n" +
                             testing::kSampleCarLine + "\r\nend\r\n";
    fs::create_directory(dir_ / "edit");
    WriteFile(dir_ / "edit/LAE2_stream3.txt", text);
    // The stand-alone conversion supplies the reference bytes; the entry must hold the same,
    // padded to its sector.
    ASSERT_EQ(Run("to-binary edit/LAE2_stream3.txt -o expected.bin").status, 0);

    const Result r = Run("img to-binary gta3.img edit/LAE2_stream3.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The .txt extension is exchanged for .ipl before the name is looked up, and the entry keeps
    // the spelling it had in the archive.
    EXPECT_EQ(r.out, "gta3.img/lae2_stream3.ipl: replaced (1 instance, 1 car)\n");
    const std::vector<ArchiveEntry> entries = EntriesOf(ReadFile(dir_ / "gta3.img"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "lae2_stream3.ipl");
    EXPECT_EQ(entries[0].bytes, Padded(ReadFile(dir_ / "expected.bin")));
    // The model beside the IPL must come through the update untouched.
    EXPECT_EQ(entries[1].bytes, Padded(std::string(3000, 'm')));
}

TEST_F(ImgCompanion, EachInputGoesInUnderTheNameTheGameLooksFor) {
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", testing::SampleIplBytes(0, 0));
    img.Add("Model.dff", std::string(3000, 'm'));
    const std::string original = img.Bytes();
    const std::string two_instances = std::string("inst\r\n") + testing::kSampleInstLine + "\r\n" +
                                      testing::kSampleInstLine + "\r\nend\r\ncars\r\nend\r\n";
    fs::create_directory(dir_ / "in");
    // All hold the same text, so only the name decides the entry: the last extension is replaced
    // by .ipl, and a name without one gets it added.
    for (const char* name : {"LAE2_STREAM3.txt", "lae2_stream0.txt", "lae2_stream1.ipl", "lae2_stream2", "a.b.c"})
        WriteFile(dir_ / "in" / name, two_instances);
    WriteFile(dir_ / "in/MODEL.DFF", std::string(4096, 'M'));
    WriteFile(dir_ / "in/one.bin", "x");
    // Its header gives the counts that put reports, 3 instances and 2 cars, where other files are
    // reported by their size in bytes.
    WriteFile(dir_ / "in/lae2_stream4.ipl", testing::SampleIplBytes(3, 2));
    WriteFile(dir_ / "in/Stra\u00DFe_stream0.ipl", testing::SampleIplBytes(0, 0));
    WriteFile(dir_ / "in/Stra\u00DFe_stream0.txt", two_instances);

    // clang-format off
    const struct {
        const char* name;
        const char* args;
        const char* entry;  // its name in the directory afterwards; "" when nothing changes
        std::string out;
        std::string err;
    } rows[] = {
        {"text replaces, keeping the entry's spelling", "to-binary gta3.img in/LAE2_STREAM3.txt", "lae2_stream3.ipl",
         "gta3.img/lae2_stream3.ipl: replaced (2 instances, 0 cars)\n", ""},
        {"text named as to-text names it", "to-binary gta3.img in/lae2_stream0.txt", "lae2_stream0.ipl",
         "gta3.img/lae2_stream0.ipl: added (2 instances, 0 cars)\n", ""},
        {"text under the binary's name", "to-binary gta3.img in/lae2_stream1.ipl", "lae2_stream1.ipl",
         "gta3.img/lae2_stream1.ipl: added (2 instances, 0 cars)\n", ""},
        {"text without an extension", "to-binary gta3.img in/lae2_stream2", "lae2_stream2.ipl",
         "gta3.img/lae2_stream2.ipl: added (2 instances, 0 cars)\n", ""},
        {"only the last extension goes", "to-binary gta3.img in/a.b.c", "a.b.ipl",
         "gta3.img/a.b.ipl: added (2 instances, 0 cars)\n", ""},
        {"a model, by its size", "put gta3.img in/MODEL.DFF", "Model.dff", "gta3.img/Model.dff: replaced (4096 bytes)\n", ""},
        {"one byte", "put gta3.img in/one.bin", "one.bin", "gta3.img/one.bin: added (1 byte)\n", ""},
        {"a binary IPL, by its header", "put gta3.img in/lae2_stream4.ipl", "lae2_stream4.ipl",
         "gta3.img/lae2_stream4.ipl: added (3 instances, 2 cars)\n", ""},
        {"a name that is not ASCII", "put gta3.img in/Stra\u00DFe_stream0.ipl", "", "",
         "in/Stra\u00DFe_stream0.ipl: Entry names must be plain ASCII.\n"},
        {"a text of such a name", "to-binary gta3.img in/Stra\u00DFe_stream0.txt", "", "",
         "in/Stra\u00DFe_stream0.txt: Entry names must be plain ASCII.\n"},
    };
    // clang-format on
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the same two entries, so an entry added by one row cannot turn the
        // next row's "added" into "replaced".
        WriteFile(dir_ / "gta3.img", original);
        const Result r = Run(std::string("img ") + row.args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, row.err);
        // A row fails exactly when it expects an error message.
        EXPECT_EQ(r.status, row.err.empty() ? 0 : 1);
        const std::vector<ArchiveEntry> entries = EntriesOf(ReadFile(dir_ / "gta3.img"));
        if (std::string(row.entry).empty()) {
            EXPECT_EQ(ReadFile(dir_ / "gta3.img"), original);
            continue;
        }
        std::vector<std::string> names;
        for (const ArchiveEntry& e : entries) names.push_back(e.name);
        const bool replaced = std::string(row.out).find(": replaced") != std::string::npos;
        // The archive starts with two entries: replacing leaves two, adding makes three.
        EXPECT_EQ(names.size(), replaced ? 2u : 3u);
        EXPECT_NE(std::find(names.begin(), names.end(), row.entry), names.end());
    }
}

TEST_F(ImgCompanion, NamesThatAreNotAsciiAreReadAsWindows1252) {
    ImgBuilder img;
    // Split for the same reason as in the list test: the "e" after \xDF is a hex digit.
    img.Add("Stra\xDF" "e_stream0.ipl", testing::SampleIplBytes(1, 0));
    img.Add("caf\xE9.dff", std::string(2048, 'c'));
    img.Add("lae2_stream3.ipl", "");
    img.Last().offset = 100;  // past the end
    img.Last().size = 1;
    WriteFile(dir_ / "gta3.img", img.Bytes());
    // In the archive the letter is the single byte 0xDF; on disk, on the command line and in the
    // messages it is UTF-8.
    const std::string strasse = "Stra\u00DFe_stream0.ipl";
    const std::string cafe = "caf\u00E9.dff";

    Result r = Run("img extract gta3.img -d out", "mkdir out &&");
    EXPECT_EQ(r.err, "gta3.img/lae2_stream3.ipl: Entry runs past the end of the archive.\n");
    EXPECT_EQ(ReadFile(dir_ / "out" / strasse), Padded(testing::SampleIplBytes(1, 0)));
    EXPECT_EQ(ReadFile(dir_ / "out" / cafe), std::string(2048, 'c'));
    EXPECT_EQ(Entries("out"), 2u);

    // Asked for by the name a modder sees, ignoring ASCII case.
    r = Run("img to-text gta3.img STRA\u00DFE_STREAM0.IPL -d txt", "mkdir txt &&");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The file extracted above holds the same sectors, so converting it has to give the same text
    // as converting the entry.
    EXPECT_EQ(ReadFile(dir_ / "txt" / strasse), Run("to-text out/" + strasse).out);
    r = Run("img to-text gta3.img " + cafe + " -o -");
    // The message names the entry in UTF-8 too, not with its raw 0xE9 byte.
    EXPECT_EQ(r.err, "gta3.img/" + cafe + ": This isn't a correct binary ipl\n");
}

TEST_F(ImgCompanion, AModdersRoundTrip) {
    ImgBuilder img;
    img.Add("model.dff", std::string(3000, 'm'));
    img.Add("lae2_stream3.ipl", testing::SampleIplBytes(2, 1));
    WriteFile(dir_ / "gta3.img", img.Bytes());

    EXPECT_EQ(Run("img list gta3.img").out, "model.dff\t2048\t4096\nlae2_stream3.ipl\t6144\t2048\t2\t1\n");
    // The text is saved under the entry's own name, so to-binary later finds the entry to replace
    // without being told.
    ASSERT_EQ(Run("img to-text gta3.img lae2_stream3.ipl -o lae2_stream3.ipl").status, 0);
    std::string text = ReadFile(dir_ / "lae2_stream3.ipl");
    const std::size_t at = text.find("3000, dummy");
    ASSERT_NE(at, std::string::npos);
    // Four digits for four, on the first match only: one instance changes and the other must come
    // back as it was.
    text.replace(at, 4, "4321");
    WriteFile(dir_ / "lae2_stream3.ipl", text);
    const Result put = Run("img to-binary gta3.img lae2_stream3.ipl");
    EXPECT_EQ(put.status, 0);
    EXPECT_EQ(put.err, "");

    const Result back = Run("img to-text gta3.img lae2_stream3.ipl -o -");
    EXPECT_EQ(back.status, 0);
    // The whole listing has to return, the edited model and all the untouched lines.
    EXPECT_EQ(back.out, text);
    EXPECT_EQ(EntriesOf(ReadFile(dir_ / "gta3.img"))[0].bytes, Padded(std::string(3000, 'm')));
}

// The conversions' options and messages are the same inside an archive:
// --exact brings untouched records back byte for byte, --as-game reads a
// text as the game does, lines are named, and a listing never replaces the
// archive it comes from.
TEST_F(ImgCompanion, ExactAsGameAndLinesAsForFiles) {
    const std::vector<std::uint8_t> bytes = testing::WellFormed({SampleInst()}, {SampleCar()}).Bytes();
    const std::string stream(bytes.begin(), bytes.end());
    ImgBuilder img;
    img.Add("lae2_stream3.ipl", stream);
    img.Add("model.dff", std::string(3000, 'm'));
    WriteFile(dir_ / "gta3.img", img.Bytes());
    const std::string archive = ReadFile(dir_ / "gta3.img");

    // The output path is the archive itself. This is refused as a usage error, status 2, before
    // anything is written.
    Result r = Run("img to-text gta3.img lae2_stream3.ipl -o gta3.img");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "velmora-cli: the output would replace the input itself");
    EXPECT_EQ(ReadFile(dir_ / "gta3.img"), archive);

    fs::create_directory(dir_ / "edit");
    ASSERT_EQ(Run("img to-text --exact gta3.img lae2_stream3.ipl -o edit/lae2_stream3.ipl").status, 0);
    // The digits that bring the same float back. The usual listing keeps five decimals, 0.70711,
    // which reads as another number, so the bytes could not return unchanged.
    EXPECT_NE(ReadFile(dir_ / "edit/lae2_stream3.ipl").find("0.70710677, 0.70710677"), std::string::npos);
    r = Run("img to-binary gta3.img edit/lae2_stream3.ipl");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(EntriesOf(ReadFile(dir_ / "gta3.img"))[0].bytes, Padded(stream));

    // As a map editor writes it: in another order, with a section the game
    // skips; the records' lines are those of the exact listing.
    const std::string exact = ReadFile(dir_ / "edit/lae2_stream3.ipl");  // inst, one line, end, cars, one line, end
    const std::size_t inst_from = exact.find('\n') + 1;
    // Taken without its line end, because a further field is appended to it below.
    const std::string inst_line = exact.substr(inst_from, exact.find('\r', inst_from) - inst_from);
    // The 6 skips "cars" and its line end, so the position is the start of the car's line.
    const std::size_t car_from = exact.find("cars\r\n") + 6;
    std::string car_line = exact.substr(car_from, exact.find('\r', car_from) - car_from);
    // The game's text holds the car's angle as stored (0.9), where the
    // listing writes it times -100.
    const std::size_t angle_at = car_line.find("-90.00");
    ASSERT_NE(angle_at, std::string::npos) << car_line;
    car_line.replace(angle_at, 6, "0.9");
    WriteFile(dir_ / "edit/lae2_stream3.ipl", "cars\r\n" + car_line + "\r\nend\r\npick\r\n1, 2, 3, 4\r\nend\r\n"
                                              "# moved\r\nINST\r\n" + inst_line + ", 9\r\nend\r\n");
    const std::string before = ReadFile(dir_ / "gta3.img");
    r = Run("img to-binary gta3.img edit/lae2_stream3.ipl");
    EXPECT_EQ(r.status, 1);
    // No "inst" line as the listing wants it ("INST" is another word there).
    EXPECT_EQ(r.err, "edit/lae2_stream3.ipl: Error on compiling\n"
                     "edit/lae2_stream3.ipl: this is a text IPL with other sections; --as-game reads it as the game does\n");
    // The failed attempt must leave the archive alone before the same text is tried with
    // --as-game.
    EXPECT_EQ(ReadFile(dir_ / "gta3.img"), before);
    r = Run("img to-binary --as-game gta3.img edit/lae2_stream3.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "edit/lae2_stream3.ipl: line 9: warning: 12 fields; only the first 11 are read (a decimal comma?)\n");
    // Despite the swapped sections, the extra field and the angle in its stored form, the result
    // is the original stream byte for byte.
    EXPECT_EQ(EntriesOf(ReadFile(dir_ / "gta3.img"))[0].bytes, Padded(stream));
}

}  // namespace
}  // namespace velmora
