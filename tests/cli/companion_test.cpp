// to-text and to-binary, run as a user runs them.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ipl_file.h"
#include "support/companion.h"
#include "support/img_builder.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Companion;
using testing::ReadFile;
using Result = testing::CompanionResult;
using testing::SampleCar;
using testing::SampleInst;
using testing::kSampleListing;
using testing::WellFormed;
using testing::WriteFile;

// Drives the converter from the shell and holds its listings, binary files, messages and exit
// status to expected text and bytes. A test typically builds records with WellFormed, turns them
// into a string with this helper, writes them to the scratch folder and calls Run; results come
// back through the captured streams or through ReadFile. Conversions are checked in both
// directions, to-text against kSampleListing and to-binary against the bytes it started from.
// Status 0 covers success with or without warnings, 1 an input that failed, 2 a wrong call.
// Copying by iterator range keeps zero bytes, which a C string would cut off.
std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST_F(Companion, ToTextWritesTheListingWithCrLf) {
    WriteFile(dir_ / "a.ipl", AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes()));

    Result r = Run("to-text a.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kSampleListing);

    // With -o - the listing goes to standard output, as it does with no -o at all; --header puts
    // the header fields before it.
    r = Run("to-text --header a.ipl -o -");
    EXPECT_EQ(r.status, 0);
    // Twenty characters cover the tag, the instance count of 1 and the start of the next field,
    // line ends included: 4 + 2 + 7 + 2 + 5.
    EXPECT_EQ(r.out.substr(0, 20), "bnry\r\nnoii: 1\r\nnou1:");
    // Counting back from the end shows that the listing below the header is the same as without
    // one.
    EXPECT_EQ(r.out.substr(r.out.size() - kSampleListing.size()), kSampleListing);
    // The inst line follows the last header line directly, with no blank line between them.
    EXPECT_NE(r.out.find("\r\nunusize6: 0\r\ninst\r\n"), std::string::npos);

    r = Run("to-text a.ipl -o a.txt");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(ReadFile(dir_ / "a.txt"), kSampleListing);
}

TEST_F(Companion, FailingInputsAreReportedAndTheOthersStillConvert) {
    fs::create_directory(dir_ / "in");
    fs::create_directory(dir_ / "out");
    WriteFile(dir_ / "in/good.ipl", AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes()));
    WriteFile(dir_ / "in/text.ipl", "inst\r\nend\r\n");
    TCarRecord signalling = SampleCar();
    // The exponent bits are all set and the fraction is nonzero with its top bit clear, which is
    // the IEEE 754 pattern of a signalling NaN. The file is well formed otherwise, so the failure
    // comes from converting this one value.
    signalling.Angle = 0x7F800001u;
    WriteFile(dir_ / "in/nan.ipl", AsString(WellFormed({}, {signalling}).Bytes()));
    // An earlier output of a failing input keeps its bytes.
    WriteFile(dir_ / "out/nan.ipl", "earlier output");

    // With -d an output takes the file name of its input, so in/good.ipl becomes out/good.ipl.
    // Three failing inputs in a row show that the run goes on after a failure and reports them in
    // the order given.
    const Result r = Run("to-text in/good.ipl in/text.ipl in/nan.ipl in/missing.ipl -d out");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "in/text.ipl: This isn't a correct binary ipl\n"
                     "in/nan.ipl: Invalid floating point operation.\n"
                     "in/missing.ipl: Cannot open file \"" + (dir_ / "in/missing.ipl").string() +
                         "\". No such file or directory.\n");
    EXPECT_EQ(ReadFile(dir_ / "out/good.ipl"), kSampleListing);
    EXPECT_FALSE(fs::exists(dir_ / "out/text.ipl"));
    EXPECT_EQ(ReadFile(dir_ / "out/nan.ipl"), "earlier output");
    EXPECT_FALSE(fs::exists(dir_ / "out/missing.ipl"));
    // No stray temporary files are left beside the outputs.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "out"), fs::directory_iterator()), 2);
}

TEST_F(Companion, AnInputThatIsNotABinaryIplFailsAloneOrBesideOthers) {
    // Exit status 0 would tell a script that the listing is there.
    fs::create_directory(dir_ / "out");
    WriteFile(dir_ / "good.ipl", AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes()));
    WriteFile(dir_ / "text.ipl", "inst\r\nend\r\n");
    const struct {
        const char* name;
        const char* args;
    } rows[] = {
        {"alone, to standard output", "to-text text.ipl"},
        {"alone, -o -", "to-text text.ipl -o -"},
        {"alone, into a file", "to-text text.ipl -o out/text.txt"},
        {"alone, into a folder", "to-text text.ipl -d out"},
        {"after a good one", "to-text good.ipl text.ipl -d out"},
    };
    // The rows share one scratch folder, so a file wrongly left in out by one row also fails the
    // rows after it.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "text.ipl: This isn't a correct binary ipl\n");
        EXPECT_FALSE(fs::exists(dir_ / "out/text.ipl"));
        EXPECT_FALSE(fs::exists(dir_ / "out/text.txt"));
    }
}

TEST_F(Companion, UnwritableOutputsKeepWhatWasThere) {
    WriteFile(dir_ / "a.ipl", AsString(WellFormed({SampleInst()}, {}).Bytes()));
    fs::create_directory(dir_ / "folder");

    // The folder nowhere does not exist, and -o is expected to fail rather than create it.
    Result r = Run("to-text a.ipl -o nowhere/a.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.ipl: Cannot create file \"" + (dir_ / "nowhere/a.txt").string() +
                         "\". No such file or directory.\n");

    // An existing folder given to -o is an error, not a place to put the listing in; -d is the
    // option for that.
    r = Run("to-text a.ipl -o folder");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.ipl: Cannot create file \"" + (dir_ / "folder").string() +
                         "\". Is a directory.\n");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(Companion, UsageErrorsExitWithTwoAndTheUsage) {
    const struct {
        const char* name;
        const char* args;
        const char* usage;
    } rows[] = {
        {"no command", "", "Usage: velmora-cli [OPTIONS] SUBCOMMAND\n"},
        {"no input", "to-text", "Usage: velmora-cli to-text [OPTIONS] INPUT...\n"},
        {"to-binary without output", "to-binary a.txt", "Usage: velmora-cli to-binary [OPTIONS] INPUT...\n"},
        {"unknown command", "frobnicate x", "Usage: velmora-cli [OPTIONS] SUBCOMMAND\n"},
        {"img without its command", "img", "Usage: velmora-cli img [OPTIONS] SUBCOMMAND\n"},
        {"img to-text without output", "img to-text a.img", "Usage: velmora-cli img to-text [OPTIONS] ARCHIVE [NAME...]\n"},
        {"img to-text -o with two names", "img to-text a.img x y -o z", "Usage: velmora-cli img to-text [OPTIONS] ARCHIVE [NAME...]\n"},
        {"img extract without -d", "img extract a.img", "Usage: velmora-cli img extract [OPTIONS] ARCHIVE [NAME...]\n"},
        {"img put without files", "img put a.img", "Usage: velmora-cli img put [OPTIONS] ARCHIVE FILE...\n"},
    };
    // None of the named inputs exist. A missing file gives status 1 in the tests above, so the 2
    // shows that the arguments are judged before a file is opened.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means that the message begins with the program name.
        EXPECT_EQ(r.err.rfind("velmora-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.usage), std::string::npos) << r.err;
    }
    // One case is pinned in full to fix the order: message, usage line, then the pointer to the
    // help.
    EXPECT_EQ(Run("img to-text a.img x y -o z").err,
              "velmora-cli: -o takes one NAME; use -d DIR for several\n"
              "Usage: velmora-cli img to-text [OPTIONS] ARCHIVE [NAME...]\n"
              "Run with --help for more information.\n");
}

TEST_F(Companion, HelpForEachCommandAndTheVersion) {
    const struct {
        const char* name;
        const char* args;
        const char* usage;
    } rows[] = {
        {"the companion", "--help", "Usage: velmora-cli [OPTIONS] SUBCOMMAND\n"},
        {"to-text", "to-text --help", "Usage: velmora-cli to-text [OPTIONS] INPUT...\n"},
        {"to-binary after an input", "to-binary a.txt --help", "Usage: velmora-cli to-binary [OPTIONS] INPUT...\n"},
        {"img", "img --help", "Usage: velmora-cli img [OPTIONS] SUBCOMMAND\n"},
        {"img list", "img list -h", "Usage: velmora-cli img list [OPTIONS] ARCHIVE\n"},
        {"img put", "img put --help", "Usage: velmora-cli img put [OPTIONS] ARCHIVE FILE...\n"},
        {"img to-binary", "img to-binary --help", "Usage: velmora-cli img to-binary [OPTIONS] ARCHIVE TEXT...\n"},
    };
    // Some rows leave out what the command requires: to-binary a.txt has no output, which is a
    // usage error without --help. Help has to win over those checks, and it goes to standard
    // output with status 0 instead of standard error with 2.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(row.usage), std::string::npos) << r.out;
    }
    const Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    // The whole line is compared, so a new version number has to be changed here as well.
    EXPECT_EQ(version.out, "velmora-cli 0.2.0\n");
}

TEST_F(Companion, ListingConvertsBackWhateverTheLocale) {
    // Values that the listing writes exactly, so the file comes back byte for byte.
    TInstRecord inst = SampleInst();
    // 0.5 is a power of two, so a few decimals hold it without rounding. The sample's own
    // 0.70710677, seen in the --exact test below, needs eight.
    inst.RotZ = inst.RotW = testing::Bits(0.5f);
    const std::string original = AsString(WellFormed({inst}, {SampleCar()}).Bytes());
    WriteFile(dir_ / "a.ipl", original);
    ASSERT_EQ(Run("to-text a.ipl -o a.txt").status, 0);

    // A German locale, whose decimal separator is ",", built here so the case
    // is real on a machine that has none installed.
    fs::create_directory(dir_ / "loc");
    // Given a path, localedef writes the compiled locale there and not into the system's folders.
    // Its exit status tells whether the locale was built.
    const bool german = std::system(("localedef -i de_DE -f UTF-8 '" + (dir_ / "loc/de_DE.UTF-8").string() +
                                     "' > /dev/null 2>&1").c_str()) == 0;
    if (!german) std::cerr << "note: no German locale could be built; that row runs in C\n";
    for (const char* locale : {"C", "C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        // LOCPATH points the C library at the folder just built, and LC_ALL overrides any other
        // locale settings of the test machine. Number parsing that followed a German locale would
        // stop at the point and read 0.5 as 0.
        const std::string env = "LOCPATH='" + (dir_ / "loc").string() + "' LC_ALL=" + locale +
                                " LANG=" + locale;
        const Result r = Run("to-binary a.txt -o back.ipl", env);
        // Each row writes the same back.ipl, so after a failed run the bytes of the row before
        // could still match. The status and the empty error stream rule that out.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFile(dir_ / "back.ipl"), original);
    }

    WriteFile(dir_ / "none.txt", "cars\r\nend\r\n");
    WriteFile(dir_ / "bad.txt", "inst\r\n1, dummy, 0, 1.5\r\nend\r\ncars\r\nend\r\n");
    // The second argument of Run goes before the program name, so the shell makes the folder first
    // and starts the program if that worked.
    const Result r = Run("to-binary none.txt bad.txt -d out", "mkdir out &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "none.txt: Error on compiling\n"
                     "none.txt: this is a text IPL with other sections; --as-game reads it as the game does\n"
                     "bad.txt: line 2: List index out of bounds (4)\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

// An output that is one of the inputs would lose the very file being
// converted: refused as a usage error however the file is named, before
// anything is written.
TEST_F(Companion, AnOutputThatIsAnInputIsRefused) {
    const std::string binary = AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes());
    WriteFile(dir_ / "a.ipl", binary);
    WriteFile(dir_ / "a.txt", kSampleListing);
    fs::create_directory(dir_ / "sub");
    fs::create_directory(dir_ / "out");
    fs::create_symlink(dir_ / "a.ipl", dir_ / "link.ipl");
    fs::create_hard_link(dir_ / "a.txt", dir_ / "hard.txt");
    // This link leads back to the scratch folder itself, so here/out2 and out2 are one folder
    // under two names.
    fs::create_directory_symlink(dir_, dir_ / "here");
    fs::create_directory(dir_ / "out2");
    // The name is the one -d out2 would give the output of a.txt, and the file behind it is a.txt
    // itself.
    fs::create_hard_link(dir_ / "a.txt", dir_ / "out2/a.txt");
    const std::string same = "the output would replace the input itself";
    const struct {
        const char* name;
        std::string args;
        std::string message;
    } rows[] = {
        {"to-text -o the input", "to-text a.ipl -o a.ipl", same},
        {"to-binary -o the input", "to-binary a.txt -o a.txt", same},
        {"through ./ and ..", "to-text a.ipl -o ./sub/../a.ipl", same},
        {"an absolute name", "to-binary a.txt -o '" + (dir_ / "a.txt").string() + "'", same},
        {"a link to the input", "to-text a.ipl -o link.ipl", same},
        {"the input given as a link", "to-text link.ipl -o a.ipl", same},
        {"a hard link", "to-binary a.txt -o hard.txt", same},
        {"-d: an output is a hard link to its input", "to-binary a.txt -d out2", same},
        {"-d: a later input", "to-text a.ipl out2/a.txt -d here/out2", "the output folder here/out2 is the folder of the input out2/a.txt; choose another folder"},
        {"-d through a linked folder", "to-text a.ipl -d here", "the output folder here is the folder of the input a.ipl; choose another folder"},
    };
    // Two rules are at work. An output that is the same file as its input gets the first message;
    // an output folder that holds one of the inputs gets the second, even if that input is not the
    // first one. As the rows share their files, damage done by one row would show in the later
    // ones too.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "velmora-cli: " + row.message);
        EXPECT_EQ(ReadFile(dir_ / "a.ipl"), binary);
        EXPECT_EQ(ReadFile(dir_ / "a.txt"), kSampleListing);
        // A link replaced by a regular file would leave a.ipl intact, so the link itself is
        // checked as well.
        EXPECT_TRUE(fs::is_symlink(dir_ / "link.ipl"));
    }
}

// Every failure of a line names the line, counted from 1 among all lines;
// a line with more fields than are read converts and is warned of.
TEST_F(Companion, LinesAreNamedInFailuresAndWarnings) {
    WriteFile(dir_ / "bad.txt", "# made by hand\r\ninst\r\n" + std::string(testing::kSampleInstLine) +
                                    "\r\n\r\n3000, dummy, 0, 2x, 0, 0, 0, 0, 0, 1, -1\r\nend\r\ncars\r\nend\r\n");
    WriteFile(dir_ / "comma.txt", "inst\r\n3000, dummy, 0, 1234,5, -20.25, 13, 0, 0, 0, 1, -1\r\nend\r\ncars\r\n" +
                                      std::string(testing::kSampleCarLine) + ", 7\r\nend\r\n");
    Result r = Run("to-binary bad.txt comma.txt -d out", "mkdir out &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "bad.txt: line 4: List index out of bounds (3)\n"
              "comma.txt: line 2: warning: 12 fields; only the first 11 are read (a decimal comma?)\n"
              "comma.txt: line 5: warning: 13 fields; only the first 12 are read (a decimal comma?)\n");
    EXPECT_FALSE(fs::exists(dir_ / "out/bad.txt"));
    EXPECT_TRUE(fs::exists(dir_ / "out/comma.txt"));

    // A message that quotes a field as the listing reads it ("," for ".")
    // names the field too, so the text in the file can be found.
    const struct {
        const char* name;
        const char* line;
        const char* failure;
    } fields[] = {
        {"a real", "3000, dummy, 0, -1105.25.2, 0, 0, 0, 0, 0, 1, -1",
         "line 3, field 4: '-1105,25,2' is not a valid floating point value."},
        {"an integer", "3000, dummy, 0, 0, 0, 0, 0, 0, 0, 1, 1.5", "line 3, field 11: '1.5' is not a valid integer value."},
        {"an overflow", "3000, dummy, 0, 0, 0, 1e39, 0, 0, 0, 1, -1", "line 3, field 6: Floating point overflow."},
        {"a missing field", "3000, dummy, 0", "line 3: List index out of bounds (3)"},
    };
    for (const auto& row : fields) {
        SCOPED_TRACE(row.name);
        WriteFile(dir_ / "field.txt", std::string("# by hand\r\ninst\r\n") + row.line + "\r\nend\r\ncars\r\nend\r\n");
        // Both ways of reading the text have to give the same message for the same bad field.
        for (const char* as_game : {"", "--as-game "}) {
            r = Run(std::string("to-binary ") + as_game + "field.txt -o field.ipl");
            EXPECT_EQ(r.err, std::string("field.txt: ") + row.failure + "\n") << as_game;
            EXPECT_EQ(r.status, 1);
        }
    }

    // Warnings alone do not change the exit status.
    r = Run("to-binary comma.txt -o comma.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "comma.txt: line 2: warning: 12 fields; only the first 11 are read (a decimal comma?)");
}

// The game's own text IPLs: without --as-game they fail by the listing's
// rules, with a hint where --as-game would read the text; with it, they
// convert.
TEST_F(Companion, TextIplsAsTheGameWritesThem) {
    const std::string inst = "1290, lamppost3, 0, 1815.5625, -1915.195313, 12.5390625, 0, 0, -0.7071067691, 0.7071067691, -1";
    // The text opens with a UTF-8 byte order mark, spells INST in capitals and has cull and pick
    // but no cars section. Reading it as the game does has to cope with all of these.
    const std::string map = "\xEF\xBB\xBF# IPL generated from Max file LAn.max\r\nINST\r\n" + inst +
                            "\r\nend\r\ncull\r\n1820, -1912, 10, 1, 0, 0, 0, 1, 0, 30, 20, 0, 0, 0\r\nend\r\n"
                            "pick\r\n1818.8, -1913.1, 12.6, 1242\r\nend\r\n";
    // Both inst and cars are present here, but enex stands between them, so the failure comes at a
    // line and not for the text as a whole.
    const std::string mixed = "inst\r\n" + inst + "\r\nend\r\nenex\r\nend\r\ncars\r\nend\r\n";
    WriteFile(dir_ / "LAn.ipl", map);
    WriteFile(dir_ / "mixed.ipl", mixed);
    WriteFile(dir_ / "broken.ipl", "inst\r\n1, a, 0\r\nend\r\n");
    WriteFile(dir_ / "listing.ipl", "inst\r\n" + inst + "\r\nend\r\ncars\r\nend\r\n");
    const std::string hint = ": this is a text IPL with other sections; --as-game reads it as the game does\n";

    Result r = Run("to-binary LAn.ipl mixed.ipl broken.ipl -d out", "mkdir out &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "LAn.ipl: Error on compiling\nLAn.ipl" + hint +
                         "mixed.ipl: line 3: List index out of bounds (3)\nmixed.ipl" + hint +
                         "broken.ipl: Error on compiling\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));

    r = Run("to-binary --as-game LAn.ipl mixed.ipl -d out");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The reference is the same instance in the listing's own shape with an empty cars section.
    // Equal bytes show that the other sections add nothing to the binary.
    ASSERT_EQ(Run("to-binary listing.ipl -o listing.bin").status, 0);
    EXPECT_EQ(ReadFile(dir_ / "out/LAn.ipl"), ReadFile(dir_ / "listing.bin"));
    EXPECT_EQ(ReadFile(dir_ / "out/mixed.ipl"), ReadFile(dir_ / "listing.bin"));

    r = Run("to-binary --as-game broken.ipl -o b.ipl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "broken.ipl: line 2: List index out of bounds (3)\n");
    EXPECT_FALSE(fs::exists(dir_ / "b.ipl"));
}

// Real text IPLs without instances or cars (empty files, interiors with only
// "enex", the occlusion files) are loaded by the game as holding nothing:
// --as-game writes the header alone and says so; a binary IPL is no text.
TEST_F(Companion, AsGameTextsWithoutRecordsAndBinaryInputs) {
    WriteFile(dir_ / "empty.ipl", "");
    WriteFile(dir_ / "gen_int1.ipl", "# interior\r\nenex\r\n-1.5, 2, 3, 0, 2, 2, 8, 1, 2, 3, 0, 0, \"bar\", 0, 2, 0, 24\r\nend\r\n");
    WriteFile(dir_ / "occlu.ipl", "occl\r\n1, 2, 3, 4, 5, 6, 7, 0, 0\r\nend\r\n");
    const std::string binary = AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes());
    WriteFile(dir_ / "b.ipl", binary);
    const std::string nothing = AsString(WellFormed({}, {}).Bytes());
    // Without records the file is its 76-byte header, which makes sure that the outputs below are
    // not compared with an empty string.
    ASSERT_EQ(nothing.size(), 76u);
    const std::string warning = ": warning: no inst or cars section; the binary IPL holds nothing\n";

    Result r = Run("to-binary --as-game empty.ipl gen_int1.ipl occlu.ipl -d out", "mkdir out &&");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "empty.ipl" + warning + "gen_int1.ipl" + warning + "occlu.ipl" + warning);
    for (const char* name : {"empty.ipl", "gen_int1.ipl", "occlu.ipl"}) EXPECT_EQ(ReadFile(dir_ / "out" / name), nothing) << name;

    // Without --as-game the listing's shape is wanted, and no hint is given
    // where --as-game would find nothing either.
    r = Run("to-binary empty.ipl -o e.ipl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "empty.ipl: Error on compiling\n");

    // The refusal and its explanation are the same with and without --as-game.
    for (const char* args : {"to-binary b.ipl -o back.ipl", "to-binary --as-game b.ipl -o back.ipl"}) {
        SCOPED_TRACE(args);
        r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "b.ipl: Error on compiling\nb.ipl: this is a binary IPL already\n");
        EXPECT_FALSE(fs::exists(dir_ / "back.ipl"));
    }
    // The archive starts without entries. The first text is accepted with a warning and the second
    // is refused, so the one failure decides the status.
    WriteFile(dir_ / "gta3.img", testing::ImgBuilder().Bytes());
    r = Run("img to-binary --as-game gta3.img empty.ipl b.ipl");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "empty.ipl" + warning + "b.ipl: Error on compiling\nb.ipl: this is a binary IPL already\n");
}

// The game's own text IPLs hold a car's angle as the binary stores it (in
// radians); the listing writes it times -100. --as-game stores it as
// written, and the listing's own conversion keeps its rule.
TEST_F(Companion, AsGameStoresACarsAngleAsWritten) {
    WriteFile(dir_ / "map.ipl", "cars\r\n100, -200.5, 10, 1.5, 400, -1, -1, 0, 0, 0, -1, -1\r\nend\r\n");
    // The listing's shape needs an inst section even when it is empty, while the game's text above
    // does without. The angles 1.5 and -150.00 are the same value, as 1.5 times -100 is -150.
    WriteFile(dir_ / "listing.ipl", "inst\r\nend\r\ncars\r\n100, -200.5, 10, -150.00, 400, -1, -1, 0, 0, 0, -1, -1\r\nend\r\n");
    ASSERT_EQ(Run("to-binary --as-game map.ipl -o map.bin").status, 0);
    ASSERT_EQ(Run("to-binary listing.ipl -o listing.bin").status, 0);
    EXPECT_EQ(ReadFile(dir_ / "map.bin"), ReadFile(dir_ / "listing.bin"));
    // Two files could be equal and both wrong, so the stored angle is also read back: the listing
    // has to show -150.00.
    const Result r = Run("to-text map.bin");
    EXPECT_EQ(r.out, "inst\r\nend\r\ncars\r\n100.00000, -200.50000, 10.00000, -150.00, 400, -1, -1, 0, 0, 0, -1, -1\r\nend\r\n");
}

// --exact: an untouched file converts to text and back to the same bytes;
// without it the listing is as ever.
TEST_F(Companion, ExactListingConvertsBackToTheSameBytes) {
    const std::string original = AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes());
    WriteFile(dir_ / "a.ipl", original);
    Result r = Run("to-text --exact a.ipl -o a.txt");
    EXPECT_EQ(r.status, 0);
    // Eight decimals are enough to tell this single-precision value from its neighbours, so
    // reading them back gives the same bits.
    EXPECT_NE(ReadFile(dir_ / "a.txt").find(", 0.70710677, 0.70710677, -1\r\n"), std::string::npos);
    // An exact listing is an ordinary one with longer numbers, so to-binary takes it without a
    // flag.
    ASSERT_EQ(Run("to-binary a.txt -o back.ipl").status, 0);
    EXPECT_EQ(ReadFile(dir_ / "back.ipl"), original);
    EXPECT_EQ(Run("to-text a.ipl").out, kSampleListing);
}

}  // namespace
}  // namespace velmora
