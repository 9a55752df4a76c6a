// The companion writes its outputs as they are made, block by block. Outputs
// of several blocks must come out whole and exact; a failure after the first
// block has gone must leave no output, no new file beside it and the same
// message as when it fails in the first block.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/binary_to_listing.h"
#include "convert/listing_to_binary.h"
#include "ipl/binary_format.h"
#include "ipl/text_rules.h"
#include "support/same_bytes.h"
#include "support/companion.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;
using Result = testing::CompanionResult;

class Streaming : public testing::Companion {
protected:
    // The companion in `dir_`, each argument as given.
    testing::CompanionResult Run(const std::vector<std::string>& args) { return testing::RunCompanion(dir_, args); }

    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Enough instances for a listing of several 4 MiB blocks.
constexpr std::uint32_t kRecords = 120000;

std::string BigBinary(bool signalling_nan_in_last_car) {
    std::string bytes;
    AppendHeader(bytes, MakeHeader(kRecords, 2));
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        // Varied reals: positions with every decimal, rotations below one.
        const TInstRecord r = {0x45000000u + i * 37u, 0xC4000000u + i * 101u, 0x42000000u + i,
                               0x3F000000u + i * 13u, 0xBE000000u + i * 7u, i, 0x80000000u | i,
                               1000u + i, i % 19u, i % 5u == 0 ? 0xFFFFFFFFu : i};
        AppendInstRecord(bytes, r);
    }
    const TCarRecord car = {0x42C80000u, 0xC3488000u, 0x41200000u, 0x3F666666u, 400, 0xFFFFFFFFu,
                            0xFFFFFFFFu, 0, 0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu};
    AppendCarRecord(bytes, car);
    TCarRecord last = car;
    if (signalling_nan_in_last_car) last.Angle = 0x7F800001u;
    AppendCarRecord(bytes, last);
    return bytes;
}

std::string ListingText(const std::string& binary, bool with_header) {
    Lines header_lines, listing;
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(binary.data()), binary.size());
    EXPECT_EQ(BinaryToListing(bytes, header_lines, listing), BinaryVerdict::Accepted);
    return (with_header ? JoinLines(header_lines) : std::string()) + JoinLines(listing);
}

TEST_F(Streaming, OutputsOfManyBlocksAreTheWholeConversion) {
    const std::string binary = BigBinary(false);
    WriteFile(dir_ / "big.ipl", binary);
    const std::string text = ListingText(binary, false);
    ASSERT_GT(text.size(), std::size_t{9} << 20);

    Result r = Run({"to-text", "big.ipl", "-o", "big.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing::SameBytes(ReadFile(dir_ / "big.txt"), text));

    r = Run({"to-text", "--header", "big.ipl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing::SameBytes(r.out, ListingText(binary, true)));

    // Back again: the text's own image, header first.
    r = Run({"to-binary", "big.txt", "-o", "back.ipl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(testing::SameBytes(ReadFile(dir_ / "back.ipl"), ListingToBinary(SplitLines(text))));
    EXPECT_EQ(Entries(), (std::vector<std::string>{"back.ipl", "big.ipl", "big.txt"}));
}

TEST_F(Streaming, AFailureAfterTheFirstBlockLeavesNoOutput) {
    const std::string bad_binary = BigBinary(true);
    std::string bad_text = ListingText(BigBinary(false), false);
    // The last car line's last field: after many blocks of records.
    const std::size_t bad_at = bad_text.rfind("-1\r\nend");
    bad_text.replace(bad_at, 2, "1:5");
    // Named by its line, counted from 1.
    const std::string bad_line =
        "bad.txt: line " + std::to_string(std::count(bad_text.begin(), bad_text.begin() + static_cast<std::ptrdiff_t>(bad_at), '\n') + 1) +
        ", field 12: '1:5' is not a valid integer value.\n";
    WriteFile(dir_ / "bad.ipl", bad_binary);
    WriteFile(dir_ / "bad.txt", bad_text);
    const std::string kOld = "the old output";

    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string err;
        const char* output;  // kept as it was, or "" for none
    } rows[] = {
        // clang-format off
        {"to-text into a file",        {"to-text", "bad.ipl", "-o", "out"},
         "bad.ipl: Invalid floating point operation.\n",          "out"},
        {"to-text to standard output", {"to-text", "bad.ipl"},
         "bad.ipl: Invalid floating point operation.\n",          ""},
        {"to-text to -o -",            {"to-text", "bad.ipl", "-o", "-"},
         "bad.ipl: Invalid floating point operation.\n",          ""},
        {"to-binary to -o -",          {"to-binary", "bad.txt", "-o", "-"},
         bad_line,                                                  ""},
        {"to-binary into a file",      {"to-binary", "bad.txt", "-o", "out"},
         bad_line,                                                  "out"},
        {"to-binary into a folder",    {"to-binary", "bad.txt", "-d", "folder"},
         bad_line,                                                  ""},
        // The input's own failure is the one reported, also where the
        // output could not have been made.
        {"to-text into a missing folder",   {"to-text", "bad.ipl", "-o", "nowhere/out"},
         "bad.ipl: Invalid floating point operation.\n",          ""},
        {"to-binary into a missing folder", {"to-binary", "bad.txt", "-o", "nowhere/out"},
         bad_line,                                                  ""},
        // clang-format on
    };
    fs::create_directory(dir_ / "folder");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteFile(dir_ / "out", kOld);
        const Result r = Run(row.args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, row.err);
        EXPECT_TRUE(testing::SameBytes(r.out, "")) << "nothing on standard output";
        EXPECT_EQ(ReadFile(dir_ / "out"), kOld);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"bad.ipl", "bad.txt", "folder", "out"}))
            << "no new file is left beside the output";
        EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
    }
}

}  // namespace
}  // namespace velmora
