// Pairing stream IPLs with their text IPLs by name, over a set of inputs.

#include "check/lod_links.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check/stream_name.h"
#include "check_fixtures.h"

namespace velmora::check {
namespace {

using testing::AsBytes;
using testing::BinaryIpl;
using testing::Ipl;
using testing::InstLine;
using testing::TextFile;

// Only A to Z change. The characters just outside the two letter ranges, @ and [, ` and {, must
// come back as they are, which catches a range that is off by one. A byte of 0xC9 must also stay:
// lowering that followed a locale's code page could turn it into another letter, and two different
// names would then share a key.
TEST(StreamName, NamesMatchIgnoringTheCaseOfAsciiLettersOnly) {
    const struct {
        const char* name;
        const char* key;
    } rows[] = {
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {"@[`{", "@[`{"},  // beside A, Z, a, z
        {"LAE2_STREAM3.IPL", "lae2_stream3.ipl"},
        {"\xC9T\xC9.IPL", "\xC9t\xC9.ipl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameKey(row.name), row.key);
    }
}

// The dot belongs to the ending: ".ipl" alone counts, while "ipl" and "lae2_ipl" do not. Only the
// end of the name is looked at, so "lae2.ipl.bak" is no IPL.
TEST(StreamName, AnIplIsANameEndingInIplInAnyCase) {
    const struct {
        const char* name;
        bool ipl;
    } rows[] = {
        {"lae2.ipl", true},  {"LAE2_STREAM3.IPL", true}, {"x.Ipl", true},         {".ipl", true},
        {"ipl", false},      {"lae2.ipl.bak", false},    {"lae2_ipl", false},     {"lae2.ip", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsIplName(row.name), row.ipl);
    }
}

// X must not be empty, and N must be one or more digits that run up to the extension. The last
// "_stream" is the one that splits the name, so a_b_stream_stream7 gives a_b_stream. X keeps its
// spelling and gets a lower-case ".ipl": LAE2_STREAM12.IPL gives LAE2.ipl. For a text file one
// extension at most is dropped, so lae2_stream3.ipl.bak still has ".ipl" after its digits and
// links to nothing.
TEST(StreamName, LinksXStreamNToX) {
    struct Row {
        const char* name;
        const char* linked;       // as a binary IPL; "" for none
        const char* text_linked;  // as a text file, whatever its extension
    };
    // clang-format off
    const Row rows[] = {
        {"lae2_stream3.ipl",        "lae2.ipl",       "lae2.ipl"},
        {"LAE2_STREAM12.IPL",       "LAE2.ipl",       "LAE2.ipl"},
        {"countn2_stream0.ipl",     "countn2.ipl",    "countn2.ipl"},
        {"a_b_stream_stream7.ipl",  "a_b_stream.ipl", "a_b_stream.ipl"},
        {"lae2_stream3.txt",        "",               "lae2.ipl"},
        {"lae2_stream3",            "",               "lae2.ipl"},
        {"lae2_stream3.",           "",               "lae2.ipl"},
        {"lae2_stream3.ipl.bak",    "",               ""},
        {"x_stream0.ipl",           "x.ipl",          "x.ipl"},
        {"x_stream12.IPL",          "x.ipl",          "x.ipl"},
        {"lae2_stream.ipl",         "",               ""},
        {"x_stream.ipl",            "",               ""},
        {"x_streamx.ipl",           "",               ""},
        {"x_stream_lod3.ipl",       "",               ""},
        {"x_stream0_old.ipl",       "",               ""},
        {"x_stream0_old.txt",       "",               ""},
        {"x_stream0x.txt",          "",               ""},
        {"lae2_stream3x.ipl",       "",               ""},
        {"lae2stream3.ipl",         "",               ""},
        {"_stream3.ipl",            "",               ""},
        {"lae2.ipl",                "",               ""},
        {"lae2.txt",                "",               ""},
        {".ipl",                    "",               ""},
        {"",                        "",               ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A name that links to nothing yields an empty optional, which value_or turns into the ""
        // the table uses for none.
        EXPECT_EQ(LinkedTextIplName(row.name).value_or(""), row.linked);
        EXPECT_EQ(StreamTextLinkedName(row.name).value_or(""), row.text_linked);
    }
}

// The inputs' bytes live here while the check runs.
struct Inputs {
    // Runs parallel to inputs: bytes[i] is the content of inputs[i], so the two must grow
    // together.
    std::vector<std::string> bytes;
    std::vector<IplInput> inputs;

    // The view of the content is left empty here. A later push_back may move the strings, and the
    // characters of a short string move with it, so a view taken now could dangle. Returning the
    // set itself lets the tests chain their calls in input order.
    Inputs& Add(std::string place, std::string name, std::string content, bool hidden = false) {
        bytes.push_back(std::move(content));
        inputs.push_back({std::move(place), std::move(name), {}, hidden});
        return *this;
    }
    // Points each input at its content once the last Add is done, then runs the check. All views
    // are set anew on each call, so adding more inputs and checking again also works.
    std::vector<Finding> Check(bool show_links = false) {
        for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].bytes = AsBytes(bytes[i]);
        return CheckLodLinks(inputs, show_links);
    }
};

const std::string kTwoInstances = TextFile({"inst", InstLine(4000, "pier", 1), InstLine(4001, "lod_pier", -1), "end"});

// The LODs of stream0 are the three good cases: none, the last instance and the first. stream1
// holds cars and no instances. other.ipl has no stream name, which is fine as long as its
// instances have no LOD; FindingsComeInTheInputsOrder shows the same kind of file with one.
TEST(LodLinks, ACleanSetSaysNothing) {
    Inputs set;
    set.Add("maps/lae2.ipl", "lae2.ipl", kTwoInstances)
        .Add("gta3.img/lae2_stream0.ipl", "lae2_stream0.ipl", Ipl({-1, 1, 0}).Bytes())
        .Add("gta3.img/lae2_stream1.ipl", "lae2_stream1.ipl", Ipl({}, 2).Bytes())
        .Add("gta3.img/other.ipl", "other.ipl", Ipl({-1}).Bytes());
    EXPECT_EQ(set.Check(), std::vector<Finding>{});
}

// The stream IPL comes first, so pairing has to wait until the names of all inputs are known. It
// goes by name and not by place, and messages spell the text IPL as its own input does: Lae2.Ipl,
// not the LAE2.ipl derived from the stream's name.
TEST(LodLinks, NamesPairIgnoringCaseWhateverTheirOrder) {
    Inputs set;
    set.Add("LAE2_Stream3.IPL", "LAE2_Stream3.IPL", Ipl({2, 1}).Bytes())
        .Add("data/maps/LA/Lae2.Ipl", "Lae2.Ipl", kTwoInstances);
    EXPECT_EQ(set.Check(true), (std::vector<Finding>{
                                   {"LAE2_Stream3.IPL", FindingAt::Record, 1, "LOD 2 is past the 2 instances of Lae2.Ipl"},
                                   {"LAE2_Stream3.IPL", FindingAt::Record, 2, "LOD 1 -> Lae2.Ipl line 3 (4001, lod_pier)", true},
                               }));
}

// a_stream0.ipl can only be judged by a.ipl, the last input, yet its finding stays first. In
// lone.ipl the header is at fault too: the records start at 76, which is 4 bytes of "bnry" plus 18
// words of 4 bytes. Its LOD of 0 is a real index, since only -1 stands for none.
TEST(LodLinks, FindingsComeInTheInputsOrder) {
    Inputs set;
    set.Add("a_stream0.ipl", "a_stream0.ipl", Ipl({5}).Bytes())
        .Add("b.ipl", "b.ipl", TextFile({"inst", InstLine(1, "x", 7), "end"}))
        .Add("lone.ipl", "lone.ipl", Ipl({0}).Offii(0).Bytes())
        .Add("a.ipl", "a.ipl", kTwoInstances);
    EXPECT_EQ(set.Check(), (std::vector<Finding>{
                               {"a_stream0.ipl", FindingAt::Record, 1, "LOD 5 is past the 2 instances of a.ipl"},
                               {"b.ipl", FindingAt::Line, 2, "LOD 7 is past the 1 instance of b.ipl"},
                               {"lone.ipl", FindingAt::File, 0, "offii is 0, the instance records start at 76"},
                               {"lone.ipl", FindingAt::File, 0, "1 instance has a LOD, but a binary IPL not named X_stream<N>.ipl belongs to no text IPL"},
                           }));
}

// The stream's LOD 1 fits the first file with its 2 instances, but would be past the single
// instance of the second, so the lack of a finding for the stream proves which one was used. The
// later file still has its own LODs checked, after the warning about its name.
TEST(LodLinks, TheFirstOfTwoTextIplsOfOneNameIsTheOneUsed) {
    Inputs set;
    set.Add("one/lae2.ipl", "lae2.ipl", kTwoInstances)
        .Add("two/LAE2.IPL", "LAE2.IPL", TextFile({"inst", InstLine(1, "x", 4), "end"}))
        .Add("lae2_stream1.ipl", "lae2_stream1.ipl", Ipl({1}).Bytes());
    EXPECT_EQ(set.Check(), (std::vector<Finding>{
                               {"two/LAE2.IPL", FindingAt::File, 0,
                                "warning: a text IPL of this name comes earlier (one/lae2.ipl): stream IPLs are checked against that one"},
                               {"two/LAE2.IPL", FindingAt::Line, 2, "LOD 4 is past the 1 instance of LAE2.IPL"},
                           }));
}

TEST(LodLinks, AStreamIplInTextFormIndexesItsTextIpl) {
    // As img to-text writes it, then edited: instances, cars, CR LF.
    const std::string listing = TextFile({"inst", InstLine(1, "a", 1), InstLine(2, "b", -1), "1, c, 0",
                                          InstLine(3, "d", 2), InstLine(4, "e", -2), "end", "cars",
                                          "0, 0, 0, 0, 400, 1, 1, 0, 0, 0, 0, 0", "end"});
    // The listing has five instance lines of its own, so LOD 2 would be in range if it indexed
    // itself. It is past the end only because lae2.ipl has 2 instances.
    const std::vector<Finding> line_findings = {
        {"edit/lae2_stream3.txt", FindingAt::Line, 4, "An instance line has 11 fields, this one has 3"},
        {"edit/lae2_stream3.txt", FindingAt::Line, 5, "LOD 2 is past the 2 instances of lae2.ipl"},
        {"edit/lae2_stream3.txt", FindingAt::Line, 6, "LOD -2 is below -1, the only value for no LOD"},
    };
    const struct {
        const char* name;
        std::vector<std::string> text_ipls;  // lae2.ipl's place, when it is among the inputs
        bool show_links;
        std::vector<Finding> findings;
    } rows[] = {
        {"checked against lae2.ipl, not itself", {"maps/lae2.ipl"}, false, line_findings},
        {"with its links",
         {"maps/lae2.ipl"},
         true,
         {
             {"edit/lae2_stream3.txt", FindingAt::Line, 2, "LOD 1 -> lae2.ipl line 3 (4001, lod_pier)", true},
             line_findings[0],
             line_findings[1],
             line_findings[2],
         }},
        {"lae2.ipl not among the inputs",
         {},
         false,
         {
             line_findings[0],
             {"edit/lae2_stream3.txt", FindingAt::File, 0,
              "3 instances have a LOD that cannot be checked: lae2.ipl is not among the inputs"},
         }},
    };
    // The listing goes in before lae2.ipl. Without lae2.ipl the lines with LODs 1, 2 and -2 make
    // up the 3 instances that cannot be checked: -1 means no LOD, and the line with 3 fields has
    // none that could be read. The -2 then gets no finding of its own.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Inputs set;
        set.Add("edit/lae2_stream3.txt", "lae2_stream3.txt", listing);
        for (const std::string& place : row.text_ipls) set.Add(place, "lae2.ipl", kTwoInstances);
        EXPECT_EQ(set.Check(row.show_links), row.findings);
    }

    // A stream listing is no text IPL of its own name: a binary stream IPL
    // of the same X finds lae2.ipl, and the listing's instances count nowhere.
    Inputs both;
    // This listing is named .ipl like the binary one, so it is the content that tells the two
    // forms apart. Were its one instance counted with the 2 of lae2.ipl, the binary's LOD 2 would
    // be in range and the expected finding would vanish.
    both.Add("lae2_stream3.ipl", "lae2_stream3.ipl", TextFile({"inst", InstLine(1, "a", 0), "end"}))
        .Add("gta3.img/lae2_stream3.ipl", "lae2_stream3.ipl", Ipl({1, 2}).Bytes())
        .Add("lae2.ipl", "lae2.ipl", kTwoInstances);
    EXPECT_EQ(both.Check(), (std::vector<Finding>{
                                {"gta3.img/lae2_stream3.ipl", FindingAt::Record, 2, "LOD 2 is past the 2 instances of lae2.ipl"},
                            }));
}

// The caller sets the hidden flag. The content here is empty, which is no valid binary IPL, and
// still the warning is the only finding. Two inputs of one stream name without the flag, as in the
// test above, get no such warning.
TEST(LodLinks, AnEntryHiddenByAnEarlierOneIsReportedNotChecked) {
    Inputs set;
    set.Add("gta3.img/lae2_stream1.ipl", "lae2_stream1.ipl", Ipl({-1}).Bytes())
        .Add("gta3.img/LAE2_STREAM1.IPL", "LAE2_STREAM1.IPL", "", true);
    EXPECT_EQ(set.Check(), (std::vector<Finding>{
                               {"gta3.img/LAE2_STREAM1.IPL", FindingAt::File, 0,
                                "warning: an earlier entry has the same name: the game uses that one and ignores this"},
                           }));
}

}  // namespace
}  // namespace velmora::check
