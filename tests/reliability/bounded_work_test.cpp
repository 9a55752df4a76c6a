// Counts that a file declares, and texts made of nothing but line breaks,
// must not cost more than the input's own size: each case runs in a child
// whose address space may grow only by a small multiple of the input.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ipl/binary_format.h"
#include "convert/binary_to_listing.h"
#include "support/child_process.h"
#include "convert/listing_to_binary.h"
#include "ipl/text_rules.h"

namespace velmora {
namespace {

using testing::AddressSpaceHeadroom;
using testing::RunInChild;

constexpr std::size_t kMiB = 1024 * 1024;

// What the child may allocate: the input's size times this, plus a little
// for the allocator's own bookkeeping. Any allocation by a declared count
// (up to 2^31 records, tens of gigabytes) is far beyond it.
constexpr std::size_t kBytesPerInputByte = 16;
constexpr std::size_t kSlack = 16 * kMiB;

std::string BinaryFile(std::int32_t noii, std::int32_t nopc, std::size_t size) {
    std::string bytes;
    AppendHeader(bytes, MakeHeader(noii, nopc));
    bytes.resize(size, '\0');  // zero records: every value 0
    return bytes;
}

std::string ListingOf(const std::string& bytes) {
    Lines header_lines, listing;
    const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    try {
        if (BinaryToListing(data, header_lines, listing) == BinaryVerdict::Rejected) return "rejected";
    } catch (const Error& e) {
        return std::string(e.what()) + "; " + std::to_string(listing.size()) + " listing lines";
    }
    return "accepted, " + std::to_string(listing.size()) + " lines";
}

std::string ConvertText(const std::string& text) {
    try {
        return std::to_string(ListingToBinary(SplitLines(text)).size()) + " bytes";
    } catch (const Error& e) {
        return e.what();
    }
}

std::string Repeat(const std::string& piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

struct Case {
    const char* name;
    std::string input;
    std::string (*run)(const std::string&);
    std::string outcome;
};

TEST(BoundedWork, InputsThatDeclareMoreThanTheyHoldEndWithTheirOutcomeInBoundedMemory) {
    if (testing::kUnderAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";

    const std::string blank_lines = Repeat("\r\n", 1000000);
    const Case cases[] = {
        {"100 bytes declaring 2147483647 instances", BinaryFile(2147483647, 0, 100), ListingOf,
         "Unexpected end of file in instance record 1 of 2147483647; 1 listing lines"},
        {"100 bytes declaring 2147483647 cars", BinaryFile(0, 2147483647, 100), ListingOf,
         "Unexpected end of file in car record 1 of 2147483647; 3 listing lines"},
        {"both counts at their largest", BinaryFile(2147483647, 2147483647, 100), ListingOf,
         "Unexpected end of file in instance record 1 of 2147483647; 1 listing lines"},
        {"25000 instances there, 2147483647 declared", BinaryFile(2147483647, 5, 76 + 40 * 25000 + 39),
         ListingOf, "Unexpected end of file in instance record 25001 of 2147483647; 25001 listing lines"},
        {"a million blank lines in the instance section",
         "inst\r\n" + blank_lines + "end\r\ncars\r\nend\r\n", ConvertText, "List index out of bounds (3)"},
        {"a million lone LFs in the instance section",
         "inst\n" + std::string(1000000, '\n') + "end\ncars\nend\n", ConvertText, "List index out of bounds (3)"},
        {"a million blank lines in the car section",
         "inst\r\nend\r\ncars\r\n" + blank_lines + "end\r\n", ConvertText, "List index out of bounds (0)"},
        {"a million lone LFs and CRs between the sections",
         "inst\nend\n" + Repeat("\n\r", 500000) + "cars\nend\n", ConvertText, "76 bytes"},
        {"a million blank lines without markers", blank_lines, ConvertText, "Error on compiling"},
        {"one line of 8 MiB in the instance section",
         "inst\r\n" + std::string(8 * kMiB, '7') + "\r\nend\r\ncars\r\nend\r\n", ConvertText,
         "List index out of bounds (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = RunInChild(AddressSpaceHeadroom(kBytesPerInputByte * c.input.size() + kSlack),
                                        [&] { return c.run(c.input); });
        EXPECT_TRUE(outcome.exited) << "killed by signal " << outcome.code;
        EXPECT_EQ(outcome.said, c.outcome);
    }
}

// The companion as a whole, reading the files from disk: its address space
// may not exceed a fixed cap far below what any declared count would take.
TEST(BoundedWork, TheCompanionEndsWithTheOutcomeUnderAnAddressSpaceCap) {
    if (testing::kUnderAddressSanitizer) GTEST_SKIP() << "no address-space limit under AddressSanitizer";
    const testing::TempFolder scratch("bounded");
    const std::string dir = scratch.path().string();
    testing::WriteFile(dir + "/huge.ipl", BinaryFile(2147483647, 2147483647, 100));
    testing::WriteFile(dir + "/blank.txt", "inst\r\n" + Repeat("\r\n", 1000000) + "end\r\ncars\r\nend\r\n");

    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"to-text", dir + "/huge.ipl", "-o", dir + "/huge.txt"},
         dir + "/huge.ipl: Unexpected end of file in instance record 1 of 2147483647.\n"},
        {{"to-binary", dir + "/blank.txt", "-o", dir + "/blank.ipl"},
         // The game skips blank lines, so --as-game would read it.
         dir + "/blank.txt: line 2: List index out of bounds (3)\n" + dir +
             "/blank.txt: this is a text IPL with other sections; --as-game reads it as the game does\n"},
    };
    const auto cap = [] {
        const rlimit limit{96 * kMiB, 96 * kMiB};
        setrlimit(RLIMIT_AS, &limit);
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.args[0]);
        std::vector<std::string> argv = {VELMORA_CLI_PATH};
        argv.insert(argv.end(), row.args.begin(), row.args.end());
        EXPECT_EQ(testing::RunProgram(cap, argv, dir + "/out", dir + "/err"), 1);
        EXPECT_EQ(testing::ReadFile(dir + "/err"), row.err);
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/huge.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/blank.ipl"));
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velmora
