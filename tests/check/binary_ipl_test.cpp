// A binary IPL's header as the game reads it, and its instances' LODs.

#include "check/binary_ipl.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "check_fixtures.h"
#include "support/row_name.h"

namespace velmora::check {
namespace {

using testing::AsBytes;
using testing::BinaryIpl;
using testing::Ipl;

// Runs the check over `bytes` as a file named s.ipl. The default link names no text IPL, so a LOD
// other than -1 then brings a whole-file finding.
std::vector<Finding> Check(const std::string& bytes, const StreamLink& link = {},
                           bool show_links = false) {
    std::vector<Finding> findings;
    CheckBinaryIpl("s.ipl", AsBytes(bytes), link, show_links, findings);
    return findings;
}

// Findings about the whole file carry the number 0. Record() counts instances from 1, so the
// fourth LOD in a list is record 4.
Finding WholeFile(std::string message) { return {"s.ipl", FindingAt::File, 0, std::move(message)}; }
Finding Record(std::int64_t n, std::string message) {
    return {"s.ipl", FindingAt::Record, n, std::move(message)};
}

// One header and the findings it should give. Offsets follow from a 76-byte header, 40 bytes an
// instance and 48 a car: one of each makes 164 bytes, and two instances put the cars at 156. The
// rows keep to LOD -1, as another value would add a finding about having no text IPL. That is why
// the filler in NoiiHeldToTheByte is 36 zero bytes and then four of FF: the third record's last
// word becomes -1.
struct HeaderRow {
    const char* name;
    BinaryIpl file;
    std::vector<const char*> messages;  // whole-file findings, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of a dump
// of its bytes.
void PrintTo(const HeaderRow& row, std::ostream* os) { *os << row.name; }

class Header : public ::testing::TestWithParam<HeaderRow> {};

// The lists are compared whole, so an extra finding or another order fails too. EverythingWrong
// pins that order: noii, nopc, offii, offpc.
TEST_P(Header, SaysWhatTheGameWouldMisread) {
    const HeaderRow& row = GetParam();
    std::vector<Finding> expected;
    for (const char* message : row.messages) expected.push_back(WholeFile(message));
    EXPECT_EQ(Check(row.file.Bytes()), expected);
}

// clang-format off
const HeaderRow kHeaders[] = {
    {"AsWeWriteIt",         Ipl({-1, -1}, 2), {}},
    {"Empty",               Ipl({}), {}},
    // An archive pads every entry to whole sectors.
    {"PaddedToASector",     Ipl({-1}, 1).Trailer(std::string(2048 - 164, '\0')), {}},
    {"NegativeNoii",        Ipl({}).Noii(-1).Offpc(76), {"noii is -1, a count cannot be negative"}},
    {"NegativeNopc",        Ipl({}, 1).Nopc(INT_MIN), {"nopc is -2147483648, a count cannot be negative"}},
    {"NoiiPastTheBytes",    Ipl({-1, -1}).Noii(5), {"noii is 5, but the file holds only 2 instance records"}},
    {"NoiiOneRecordHeld",   Ipl({-1}).Noii(2), {"noii is 2, but the file holds only 1 instance record"}},
    {"NoiiNoRecordHeld",    Ipl({}).Noii(INT_MAX), {"noii is 2147483647, but the file holds no instance records"}},
    {"NopcPastTheBytes",    Ipl({-1}, 1).Nopc(2), {"nopc is 2, but the file holds only 1 car record"}},
    // The cars are meant to follow every instance counted, so none are there.
    {"CarsBehindMissingInstances", Ipl({-1}, 1).Noii(3),
        {"noii is 3, but the file holds only 2 instance records", "nopc is 1, but the file holds no car records"}},
    // Counts at the exact byte sizes of the records: 40 bytes an instance,
    // 48 a car, each count measured in its own record's size.
    {"NoiiHeldToTheByte",   Ipl({-1, -1}).Noii(3).Offpc(196).Trailer(std::string(36, '\0') + "\xFF\xFF\xFF\xFF"), {}},
    {"NoiiOneByteShort",    Ipl({-1, -1}).Noii(3).Offpc(196).Trailer(std::string(39, '\0')),
        {"noii is 3, but the file holds only 2 instance records"}},
    {"NoiiOneMoreThanSix",  Ipl({-1, -1, -1, -1, -1, -1}).Noii(7).Offpc(356),
        {"noii is 7, but the file holds only 6 instance records"}},
    {"NopcHeldToTheByte",   Ipl({}, 1).Nopc(2).Trailer(std::string(48, '\0')), {}},
    {"NopcOneByteShort",    Ipl({}, 1).Nopc(2).Trailer(std::string(47, '\0')),
        {"nopc is 2, but the file holds only 1 car record"}},
    {"NopcOneMoreThanFive", Ipl({}, 5).Nopc(6), {"nopc is 6, but the file holds only 5 car records"}},
    {"OffiiElsewhere",      Ipl({-1}).Offii(80), {"offii is 80, the instance records start at 76"}},
    {"OffiiZero",           Ipl({}).Offii(0), {"offii is 0, the instance records start at 76"}},
    {"OffpcElsewhere",      Ipl({-1, -1}, 1).Offpc(200), {"offpc is 200, the car records start at 156"}},
    {"OffpcAfterNoInstances", Ipl({}, 1).Offpc(116), {"offpc is 116, the car records start at 76"}},
    {"EverythingWrong",     Ipl({-1}).Noii(3).Nopc(-4).Offii(1).Offpc(2),
        {"noii is 3, but the file holds only 1 instance record", "nopc is -4, a count cannot be negative",
         "offii is 1, the instance records start at 76", "offpc is 2, the car records start at 196"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(BinaryIpl, Header, ::testing::ValuesIn(kHeaders),
                         velmora::testing::RowName());

TEST(BinaryIpl, ACutHeaderEndsTheCheckOfThatFile) {
    const std::string whole = Ipl({5}).Bytes();
    // 75 bytes are one short of the header. Both sizes must give a single finding, with nothing
    // said about counts or offsets.
    for (std::size_t size : {4, 75}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(Check(whole.substr(0, size)),
                  std::vector<Finding>{WholeFile("Unexpected end of file in the header")});
    }
}

TextIpl ThreeInstances() {
    return {"lae2.ipl", {{2, "4000", "pier"}, {3, "4001", "pierb"}, {7, "4002", "lod_pier"}}};
}

// With 3 instances, LODs 0 to 2 are links and -1 is none; 3 and -2 are the nearest values outside,
// INT_MIN and INT_MAX the extremes. The car behind the instances must add no finding.
TEST(BinaryIpl, EachStreamLodIndexesItsTextIpl) {
    const TextIpl text = ThreeInstances();
    const StreamLink link{"lae2.ipl", &text};
    const std::string bytes = Ipl({-1, 0, 2, 3, -2, INT_MIN, INT_MAX}, 1).Bytes();

    // Without show_links the two good links, records 2 and 3, stay silent.
    EXPECT_EQ(Check(bytes, link), (std::vector<Finding>{
                                      Record(4, "LOD 3 is past the 3 instances of lae2.ipl"),
                                      Record(5, "LOD -2 is below -1, the only value for no LOD"),
                                      Record(6, "LOD -2147483648 is below -1, the only value for no LOD"),
                                      Record(7, "LOD 2147483647 is past the 3 instances of lae2.ipl"),
                                  }));

    std::vector<Finding> with_links = Check(bytes, link, true);
    // Two links and four faults; the -1 gives nothing. ASSERT ends the test here on a mismatch,
    // before the indexing below could run past the end.
    ASSERT_EQ(with_links.size(), 6u);
    // Links and faults come in record order, not grouped. The last member, true, marks a link;
    // findings made by Record() leave it at its default.
    EXPECT_EQ(with_links[0], (Finding{"s.ipl", FindingAt::Record, 2, "LOD 0 -> lae2.ipl line 2 (4000, pier)", true}));
    EXPECT_EQ(with_links[1], (Finding{"s.ipl", FindingAt::Record, 3, "LOD 2 -> lae2.ipl line 7 (4002, lod_pier)", true}));
    EXPECT_EQ(with_links[2], Record(4, "LOD 3 is past the 3 instances of lae2.ipl"));
}

// When noii disagrees with the file, LODs are read just from the records it can hold. Ipl({9}, 1)
// has 40 + 48 = 88 bytes after the header: two records of 40, with 8 bytes over.
TEST(BinaryIpl, OnlyTheInstanceRecordsThatAreThereAreChecked) {
    const TextIpl text = ThreeInstances();
    // As the game reads it, the car's bytes are the second instance (its
    // LOD word -1); a third instance is not there to check.
    EXPECT_EQ(Check(Ipl({9}, 1).Noii(3).Bytes(), {"lae2.ipl", &text}),
              (std::vector<Finding>{
                  WholeFile("noii is 3, but the file holds only 2 instance records"),
                  WholeFile("nopc is 1, but the file holds no car records"),
                  Record(1, "LOD 9 is past the 3 instances of lae2.ipl"),
              }));
    // With a negative noii no record is read, so the LOD of 9 goes unreported. Offpc(76) is where
    // cars start after no instances, which leaves noii as the one finding.
    EXPECT_EQ(Check(Ipl({9}).Noii(-1).Offpc(76).Bytes(), {"lae2.ipl", &text}),
              std::vector<Finding>{WholeFile("noii is -1, a count cannot be negative")});
}

// Without the text IPL a LOD cannot be judged, so each one other than -1 is counted into a single
// finding: {-1, 4, -7, 0} gives 3, and -7 gets no finding of its own.
TEST(BinaryIpl, LodsWithoutATextIplAreOneFindingPerFile) {
    struct Row {
        const char* name;
        std::vector<std::int32_t> lods;
        StreamLink link;
        const char* message;  // "" for none
    };
    // clang-format off
    const Row rows[] = {
        {"TextMissing",      {-1, 4, -7, 0}, {"lae2.ipl", nullptr}, "3 instances have a LOD that cannot be checked: lae2.ipl is not among the inputs"},
        {"TextMissingOne",   {-1, 4},        {"lae2.ipl", nullptr}, "1 instance has a LOD that cannot be checked: lae2.ipl is not among the inputs"},
        {"NoStreamName",     {12, 13},       {},                    "2 instances have a LOD, but a binary IPL not named X_stream<N>.ipl belongs to no text IPL"},
        {"NoStreamNoLods",   {-1, -1},       {},                    ""},
        {"TextMissingNoLods", {-1},          {"lae2.ipl", nullptr}, ""},
    };
    // clang-format on
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // show_links is on, yet no link may be listed, since there is no text IPL to name a line
        // of.
        const std::vector<Finding> findings = Check(Ipl(row.lods).Bytes(), row.link, true);
        if (std::string(row.message).empty())
            EXPECT_EQ(findings, std::vector<Finding>{});
        else
            EXPECT_EQ(findings, std::vector<Finding>{WholeFile(row.message)});
    }
}

}  // namespace
}  // namespace velmora::check
