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
#include "companion_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::Companion;
using testing::ReadFile;
using testing::Result;
using testing::SampleCar;
using testing::SampleInst;
using testing::WellFormed;
using testing::WriteFile;

std::string AsString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

const std::string kSampleListing = std::string("inst\r\n") + testing::kSampleInstLine +
                                   "\r\nend\r\ncars\r\n" + testing::kSampleCarLine + "\r\nend\r\n";

TEST_F(Companion, ToTextWritesTheListingWithCrLf) {
    WriteFile(dir_ / "a.ipl", AsString(WellFormed({SampleInst()}, {SampleCar()}).Bytes()));

    Result r = Run("to-text a.ipl");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kSampleListing);

    r = Run("to-text --header a.ipl -o -");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 20), "bnry\r\nnoii: 1\r\nnou1:");
    EXPECT_EQ(r.out.substr(r.out.size() - kSampleListing.size()), kSampleListing);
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
    signalling.Angle = 0x7F800001u;
    WriteFile(dir_ / "in/nan.ipl", AsString(WellFormed({}, {signalling}).Bytes()));
    // An earlier output of a failing input keeps its bytes.
    WriteFile(dir_ / "out/nan.ipl", "earlier output");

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

    Result r = Run("to-text a.ipl -o nowhere/a.txt");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "a.ipl: Cannot create file \"" + (dir_ / "nowhere/a.txt").string() +
                         "\". No such file or directory.\n");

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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("velmora-cli: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(row.usage), std::string::npos) << r.err;
    }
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
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find(row.usage), std::string::npos) << r.out;
    }
    const Result version = Run("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmora-cli 0.2.0\n");
}

TEST_F(Companion, ListingConvertsBackWhateverTheLocale) {
    // Values that the listing writes exactly, so the file comes back byte for byte.
    TInstRecord inst = SampleInst();
    inst.RotZ = inst.RotW = testing::Bits(0.5f);
    const std::string original = AsString(WellFormed({inst}, {SampleCar()}).Bytes());
    WriteFile(dir_ / "a.ipl", original);
    ASSERT_EQ(Run("to-text a.ipl -o a.txt").status, 0);

    // A German locale, whose decimal separator is ",", built here so the case
    // is real on a machine that has none installed.
    fs::create_directory(dir_ / "loc");
    const bool german = std::system(("localedef -i de_DE -f UTF-8 '" + (dir_ / "loc/de_DE.UTF-8").string() +
                                     "' > /dev/null 2>&1").c_str()) == 0;
    if (!german) std::cerr << "note: no German locale could be built; that row runs in C\n";
    for (const char* locale : {"C", "C.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(locale);
        const std::string env = "LOCPATH='" + (dir_ / "loc").string() + "' LC_ALL=" + locale +
                                " LANG=" + locale;
        const Result r = Run("to-binary a.txt -o back.ipl", env);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadFile(dir_ / "back.ipl"), original);
    }

    WriteFile(dir_ / "none.txt", "cars\r\nend\r\n");
    WriteFile(dir_ / "bad.txt", "inst\r\n1, dummy, 0, 1.5\r\nend\r\ncars\r\nend\r\n");
    const Result r = Run("to-binary none.txt bad.txt -d out", "mkdir out &&");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "none.txt: Error on compiling\nbad.txt: List index out of bounds (4)\n");
    EXPECT_TRUE(fs::is_empty(dir_ / "out"));
}

}  // namespace
}  // namespace velmora
