#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

struct ReplaceCase {
    const char* text;
    const char* find;
    const char* put;
    const char* result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << "'" << c.text << "' '" << c.find << "' -> '" << c.put << "'";
}

class ReplaceAllTable : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTable, ReplacesEveryOccurrence) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(ReplaceAll(c.text, c.find, c.put), c.result);
    std::string out = "old content";
    ReplaceAll(c.text, c.find, c.put, out);
    EXPECT_EQ(out, c.result);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, ReplaceAllTable,
    ::testing::Values(
        // The examples with "." and ",".
        ReplaceCase{"-1.5", ".", ",", "-1,5"}, ReplaceCase{"1.2.3", ".", ",", "1,2,3"},
        ReplaceCase{"...", ".", ",", ",,,"}, ReplaceCase{"12", ".", ",", "12"},
        // Empty text or empty text to find: unchanged.
        ReplaceCase{"", ".", ",", ""}, ReplaceCase{"abc", "", "x", "abc"},
        // Letter case ignored, the result built from the text as given.
        ReplaceCase{"aXbxc", "x", "-", "a-b-c"}, ReplaceCase{"AbCabc", "aBc", "!", "!!"},
        ReplaceCase{"1e5E6", "E", "*", "1*5*6"},
        // No overlaps, and what is put in is not searched again.
        ReplaceCase{"aaa", "aa", "b", "ba"}, ReplaceCase{"aa", "a", "aa", "aaaa"},
        ReplaceCase{"a.b", ".", "..", "a..b"},
        // Longer, shorter and empty replacements.
        ReplaceCase{"x--y--", "--", "", "xy"}, ReplaceCase{"ab", "ab", "xyz", "xyz"},
        // Bytes above 127 are compared as they are.
        ReplaceCase{"\xe4.\xc4", "\xe4", "a", "a.\xc4"},
        // The bytes next to the letters are not letters: no case to ignore.
        ReplaceCase{"@a`A[", "`", "!", "@a!A["}, ReplaceCase{"{a[A", "[", "!", "{a!A"},
        ReplaceCase{"`@", "@", "!", "`!"}, ReplaceCase{"z{Z[", "{", "!", "z!Z["}),
    [](const auto& info) {
        return testing::NameOfText(info.param.text) + "_" + testing::NameOfText(info.param.find) +
               "_" + testing::NameOfText(info.param.put);
    });

TEST(ReplaceAll, OutBufferIsReused) {
    std::string out;
    ReplaceAll("1.50000", ".", ",", out);
    const char* buffer = out.data();
    ReplaceAll("2.5", ".", ",", out);
    EXPECT_EQ(out, "2,5");
    EXPECT_EQ(out.data(), buffer);
}

}  // namespace
}  // namespace velmora
