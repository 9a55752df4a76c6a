// Runs `velmora-cli check` as a separate process on files and archives in a
// scratch folder, as a modder would.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "check/check_fixtures.h"
#include "support/companion.h"
#include "support/img_builder.h"

namespace velmora::check {
namespace {

namespace fs = std::filesystem;
using velmora::testing::ReadFile;
using testing::InstLine;
using testing::Ipl;
using testing::TextFile;
using velmora::testing::ImgBuilder;

using Result = velmora::testing::CompanionResult;

// Runs the check command on small map files and compares its two output streams and exit status
// with exact text. A test first writes its inputs with Write, packing archive entries through
// ImgBuilder, then calls Check, which hands the arguments to the Run of the base class. Findings
// are expected on standard output, inputs that cannot be read on standard error, and the status is
// 0, 1 or 2. Inputs stay in the scratch folder between runs, so a test can replace one file and
// check again.
class CheckCommand : public velmora::testing::Companion {
protected:
    void Write(const std::string& name, const std::string& bytes) {
        // An ofstream does not create folders, so a name such as models/gta3.img needs its parent
        // made first. For a bare name the parent is dir_ itself, which create_directories accepts
        // as it is.
        fs::create_directories((dir_ / name).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // handed over before the separate process starts. Binary mode keeps line ends and zero
        // bytes as given.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }

    // `velmora-cli check ARGS` in the scratch folder.
    Result Check(const std::string& args) { return Run("check " + args); }
};

const std::string kLae2 = TextFile({"# the pier", "inst", InstLine(4000, "pier", 1),
                                    InstLine(4001, "lod_pier", -1), "end"});

TEST_F(CheckCommand, ACleanSetSaysNothing) {
    Write("data/maps/lae2.ipl", kLae2);
    ImgBuilder img;
    img.Add("pier.dff", "RW model bytes");
    // The upper-case name still pairs with lae2.ipl, and LODs 0 and 1 are both inside its two
    // instances.
    img.Add("LAE2_STREAM0.IPL", Ipl({-1, 0, 1}, 2).Bytes());
    // This name belongs to no text IPL, which passes because its one LOD is -1; the LOD 4 of
    // extra.ipl in the next test does not.
    img.Add("other.ipl", Ipl({-1}).Bytes());
    Write("models/gta3.img", img.Bytes());
    Write("lae2_stream1.ipl", Ipl({1}).Bytes());

    const Result r = Check("data/maps/lae2.ipl models/gta3.img lae2_stream1.ipl");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 0);
}

TEST_F(CheckCommand, EachProblemIsOneLineInTheInputsOrder) {
    Write("data/LAE2.IPL", TextFile({
                               "# LAE2",
                               "inst",
                               InstLine(4000, "pier", 3),
                               "",
                               "# lods",
                               InstLine(4001, "lod_pier", -1),
                               "4002, broken line",
                               "end",
                           }));
    ImgBuilder img;
    img.Add("lae2_stream0.ipl", Ipl({1, 3, -1}).Bytes());
    img.Add("pier.dff", std::string(3000, 'x'));
    // Names are compared without regard to case, so this repeats the first entry.
    img.Add("Lae2_Stream0.ipl", Ipl({-1}).Bytes());
    img.Add("lae3_stream0.ipl", Ipl({0, 0}).Bytes());
    img.Add("lae2_stream1.ipl", Ipl({-1}).Offii(0).Bytes());
    Write("models/gta3.img", img.Bytes());
    Write("extra.ipl", Ipl({4}).Bytes());

    const Result r = Check("data/LAE2.IPL models/gta3.img extra.ipl");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "data/LAE2.IPL: line 3: LOD 3 is past the 3 instances of LAE2.IPL\n"
              "data/LAE2.IPL: line 7: An instance line has 11 fields, this one has 3\n"
              "models/gta3.img/lae2_stream0.ipl: record 2: LOD 3 is past the 3 instances of LAE2.IPL\n"
              "models/gta3.img/Lae2_Stream0.ipl: warning: an earlier entry has the same name: the game uses that one and ignores this\n"
              "models/gta3.img/lae3_stream0.ipl: 2 instances have a LOD that cannot be checked: lae3.ipl is not among the inputs\n"
              "models/gta3.img/lae2_stream1.ipl: offii is 0, the instance records start at 76\n"
              "extra.ipl: 1 instance has a LOD, but a binary IPL not named X_stream<N>.ipl belongs to no text IPL\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CheckCommand, LodsShowsWhatEachLodPointsAt) {
    Write("lae2.ipl", kLae2);
    Write("lae2_stream0.ipl", Ipl({1, -1, 0}).Bytes());

    // The stream comes before its text IPL, so pairing cannot depend on the input order. Record 2
    // has LOD -1 and gives no line, nor does the pier's own LOD 1 inside lae2.ipl.
    Result r = Check("--lods lae2_stream0.ipl lae2.ipl");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "lae2_stream0.ipl: record 1: LOD 1 -> lae2.ipl line 4 (4001, lod_pier)\n"
              "lae2_stream0.ipl: record 3: LOD 0 -> lae2.ipl line 3 (4000, pier)\n");
    // Links are information: nothing was found.
    EXPECT_EQ(r.status, 0);

    Write("lae2_stream0.ipl", Ipl({1, 2}).Bytes());
    r = Check("lae2_stream0.ipl lae2.ipl --lods");
    EXPECT_EQ(r.out,
              "lae2_stream0.ipl: record 1: LOD 1 -> lae2.ipl line 4 (4001, lod_pier)\n"
              "lae2_stream0.ipl: record 2: LOD 2 is past the 2 instances of lae2.ipl\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CheckCommand, WhatCannotBeReadIsReportedAndTheRestChecked) {
    // With one instance the sole valid index is 0, so LOD 1 is a finding here while the LOD 0 of
    // lae2_stream0.ipl passes.
    Write("lae2.ipl", TextFile({"inst", InstLine(4000, "pier", 1), "end"}));
    Write("old.img", "VER1 and whatever follows");
    ImgBuilder img;
    img.Add("lae2_stream0.ipl", Ipl({0}).Bytes());
    // Not a plain file name: a binary IPL under it is named and left out,
    // anything else is none of the check's business.
    img.Add("a\\b_stream0.ipl", Ipl({-1}).Bytes());
    img.Add("models/pier.dff", "RW model bytes");
    // Add gives back the entry, and its size is overwritten to claim more than the archive holds.
    img.Add("far_stream0.ipl", Ipl({-1}).Bytes()).size = 5;
    Write("cut.img", img.Bytes());

    const Result r = Check("missing.ipl lae2.ipl old.img cut.img");
    EXPECT_EQ(r.err, "missing.ipl: Cannot open file \"" + (dir_ / "missing.ipl").string() +
                         "\". No such file or directory.\n"
                         "old.img: This isn't an IMG archive of version 2.\n"
                         "cut.img/a\\b_stream0.ipl: Name is not a plain file name.\n"
                         "cut.img/far_stream0.ipl: Entry runs past the end of the archive.\n");
    EXPECT_EQ(r.out, "lae2.ipl: line 2: LOD 1 is past the 1 instance of lae2.ipl\n");
    EXPECT_EQ(r.status, 1);

    // Unreadable alone is reason enough.
    EXPECT_EQ(Check("missing.ipl").status, 1);
}

TEST_F(CheckCommand, AStreamIplTakenOutAsTextIsCheckedAgainstItsTextIpl) {
    Write("lae2.ipl", kLae2);
    ImgBuilder img;
    // One instance whose LOD 1 is no index of the stream's own instances.
    img.Add("lae2_stream3.ipl", Ipl({1}).Bytes());
    Write("gta3.img", img.Bytes());
    // As a modder edits it: the listing img to-text writes, under either name.
    fs::create_directory(dir_ / "edit");
    ASSERT_EQ(Run("img to-text gta3.img lae2_stream3.ipl -d edit").status, 0);
    fs::copy_file(dir_ / "edit/lae2_stream3.ipl", dir_ / "edit/lae2_stream3.txt");

    Result r = Check("lae2.ipl edit/lae2_stream3.txt edit/lae2_stream3.ipl");
    EXPECT_EQ(r.out, "") << "its LODs index lae2.ipl, not its own instances";
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);

    r = Check("edit/lae2_stream3.txt --lods lae2.ipl");
    EXPECT_EQ(r.out, "edit/lae2_stream3.txt: line 2: LOD 1 -> lae2.ipl line 4 (4001, lod_pier)\n");
    EXPECT_EQ(r.status, 0);
    // Without lae2.ipl the LOD has nothing to be compared with, and that counts as a finding, not
    // a warning.
    r = Check("edit/lae2_stream3.txt");
    EXPECT_EQ(r.out, "edit/lae2_stream3.txt: 1 instance has a LOD that cannot be checked: lae2.ipl is not "
                     "among the inputs\n");
    EXPECT_EQ(r.status, 1);
}

TEST_F(CheckCommand, WarningsAloneCountAsNothing) {
    // The game reads "4000.5" as 4000: said, but the map loads as meant.
    Write("lae2.ipl", TextFile({"inst", "4000.5, pier, 0, 1.5, -2.25, 30, 0, 0, 0, 1, -1", "end"}));
    Result r = Check("lae2.ipl");
    EXPECT_EQ(r.out, "lae2.ipl: line 2: warning: ID: the game reads '4000.5' as 4000\n");
    EXPECT_EQ(r.status, 0);
    // The line with the warning still counts as the one instance, so LOD 0 would fit and 3 is
    // reported.
    Write("lae2_stream0.ipl", Ipl({3}).Bytes());
    r = Check("lae2.ipl lae2_stream0.ipl");
    EXPECT_EQ(r.out, "lae2.ipl: line 2: warning: ID: the game reads '4000.5' as 4000\n"
                     "lae2_stream0.ipl: record 1: LOD 3 is past the 1 instance of lae2.ipl\n");
    EXPECT_EQ(r.status, 1);
}

// What the game survives is a warning whichever way it is checked (with
// --game too: the game folder's own tests), and warnings alone exit 0.
TEST_F(CheckCommand, WhatTheGameSurvivesIsAWarningAndExitsZero) {
    ImgBuilder img;
    img.Add("lae2_stream0.ipl", Ipl({-1}).Bytes());
    img.Add("LAE2_STREAM0.IPL", Ipl({-1}).Bytes());
    Write("dup.img", img.Bytes());
    Write("one/lae2.ipl", kLae2);
    Write("two/lae2.ipl", kLae2);
    const struct {
        const char* args;
        const char* out;
    } rows[] = {
        {"dup.img",
         "dup.img/LAE2_STREAM0.IPL: warning: an earlier entry has the same name: the game uses that one and "
         "ignores this\n"},
        {"one/lae2.ipl two/lae2.ipl",
         "two/lae2.ipl: warning: a text IPL of this name comes earlier (one/lae2.ipl): stream IPLs are checked "
         "against that one\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args);
        const Result r = Check(row.args);
        EXPECT_EQ(r.out, row.out);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.status, 0);
    }
    // The help says so.
    const Result help = Run("check --help");
    // The text spans a line break, so rewrapping the help breaks this match even if the words stay
    // the same.
    EXPECT_NE(help.out.find("Exit status 1 when a finding other than a warning\n"
                            "(or a --lods line) is reported or anything cannot be read, else 0."),
              std::string::npos)
        << help.out;
}

TEST_F(CheckCommand, NoFileIsAUsageError) {
    const Result r = Check("");
    // Status 2 sets a wrong call apart from the 1 of findings and unreadable inputs.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Its usage line shows [FILE...]: the message says what it needs.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "velmora-cli: check needs a FILE to check, or --game DIR");
}

}  // namespace
}  // namespace velmora::check
