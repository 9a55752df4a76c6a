/*
 * Checks how a line of text is split into fields and how a FieldList lets them be read, replaced
 * and split again. One table feeds lines through SplitFields and compares the whole result, and a
 * second checks that reading and replacing refuse the same field numbers with the same message.
 * The single tests at the end cover what depends on the order of calls: replacing a field with
 * text from the same list, splitting after a replacement, and keeping the storage between splits.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// Copies every field into a string of its own, so the result stays valid after the list is changed
// or, as with a temporary from SplitFields, destroyed.
std::vector<std::string> Fields(const FieldList& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list.size(); ++i) out.emplace_back(list[i]);
    return out;
}

// The failure message of `action`, or "" when it did not fail.
template <typename F>
std::string FailureOf(F action) {
    // Only Error is caught; another exception type escapes and fails the test. The kind check is
    // not fatal, so the message is still returned for comparison.
    try {
        action();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Failure);
        return e.what();
    }
    return "";
}

struct SplitCase {
    const char* name;
    std::string line;
    std::vector<std::string> fields;
};

// GoogleTest finds this by argument-dependent lookup and prints the line itself instead of the raw
// bytes of the struct.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name << ": '" << c.line << "'"; }

// The leading colons are needed: inside velmora a plain testing names velmora::testing, where
// RowName and NameOfText live.
class SplitFieldsTable : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitFieldsTable, GivesTheFields) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(Fields(SplitFields(c.line)), c.fields);
}

// A comma as the very last byte adds an empty field, but a comma followed by blanks does not: "a,"
// gives two fields and "a, " gives one. A quote opens a quoted field only at the start of a field,
// a doubled quote inside stands for one, and without a closing quote the field runs to the end of
// the line. Some literals are written in pieces because a hex escape takes every hex digit that
// follows: "\x012" would be one escape.
INSTANTIATE_TEST_SUITE_P(
    Rules, SplitFieldsTable,
    ::testing::Values(
        SplitCase{"CommaAndBlank", "12, dummy, 0", {"12", "dummy", "0"}},
        SplitCase{"CommaOnly", "12,dummy,0", {"12", "dummy", "0"}},
        SplitCase{"BlankOnly", "12 dummy 0", {"12", "dummy", "0"}},
        SplitCase{"NameWithBlankIsTwoFields", "1234, my model, 0", {"1234", "my", "model", "0"}},
        SplitCase{"TwoCommas", "a,,b", {"a", "", "b"}},
        SplitCase{"TwoCommasWithBlank", "a, ,b", {"a", "", "b"}},
        SplitCase{"TrailingComma", "a,", {"a", ""}},
        SplitCase{"TrailingCommaThenBlank", "a, ", {"a"}},
        SplitCase{"LeadingComma", ",a", {"", "a"}}, SplitCase{"CommasOnly", ",,", {"", "", ""}},
        SplitCase{"Empty", "", {}}, SplitCase{"BlanksOnly", " \t  ", {}},
        SplitCase{"LeadingAndTrailingBlanks", "  a  ", {"a"}},
        SplitCase{"TabSeparates", "1\t2", {"1", "2"}},
        SplitCase{"ControlBytesSeparate",
                  "1\x01"
                  "2\x1f"
                  "3\r4\n5",
                  {"1", "2", "3", "4", "5"}},
        SplitCase{"Byte127AndHighBytesAreOrdinary",
                  "a\x7f"
                  "b \xa0\xff",
                  {"a\x7f"
                   "b",
                   "\xa0\xff"}},
        SplitCase{"QuoteInsideUnquotedField", "ab\"cd\"", {"ab\"cd\""}},
        SplitCase{"QuotedKeepsBlanksAndCommas", "\"my model\", 0", {"my model", "0"}},
        SplitCase{"QuotedComma", "\"a,b\",c", {"a,b", "c"}},
        SplitCase{"FieldRightAfterClosingQuote", "\"ab\"cd", {"ab", "cd"}},
        SplitCase{"TwoQuotesAlone", "\"\"", {""}},
        SplitCase{"DoubledQuoteInside", "\"a\"\"b\"", {"a\"b"}},
        SplitCase{"NoClosingQuote", "x, \"a\"\"b, c", {"x", "a\"b, c"}},
        SplitCase{"LoneQuote", "\"", {""}},
        SplitCase{"QuotedThenTrailingComma", "\"a\",", {"a", ""}},
        SplitCase{"QuotedEmptyBetweenCommas", "a,\"\",b", {"a", "", "b"}},
        SplitCase{"ListingInstLine",
                  "3000, dummy, 0, 1234.50000, -20.25000, 13.00000, 0.00000, 0.00000, 0.70711, "
                  "0.70711, -1",
                  {"3000", "dummy", "0", "1234.50000", "-20.25000", "13.00000", "0.00000",
                   "0.00000", "0.70711", "0.70711", "-1"}},
        SplitCase{"ExponentFormAfterSeparator", "1,  3.4E+0038, x", {"1", "3.4E+0038", "x"}},
        // Only bytes 1 to 32 are blanks and only the comma separates: their
        // neighbours are ordinary bytes.
        SplitCase{"NeighboursOfTheSeparators", "a!b+c-d;e\x21", {"a!b+c-d;e!"}},
        SplitCase{"NeighboursOfTheQuote", "!x#, \"a\"", {"!x#", "a"}}),
    velmora::testing::RowName());

struct IndexCase {
    const char* line;
    int index;
    const char* message;  // "" when the field is there
};

void PrintTo(const IndexCase& c, std::ostream* os) { *os << "field " << c.index << " of '" << c.line << "'"; }

class FieldIndexTable : public ::testing::TestWithParam<IndexCase> {};

TEST_P(FieldIndexTable, ReadingAndReplacingCheckTheNumber) {
    const IndexCase& c = GetParam();
    FieldList fields(c.line);
    // The read comes first, while the list is untouched; the replacement must then fail with the
    // same text, or succeed where the read did. A blank line has no fields, so even number 0 is
    // refused.
    EXPECT_EQ(FailureOf([&] { (void)fields[c.index]; }), c.message);
    EXPECT_EQ(FailureOf([&] { fields.Replace(c.index, "z"); }), c.message);
    if (*c.message == '\0') {
        EXPECT_EQ(fields[c.index], "z");
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, FieldIndexTable, ::testing::Values(
    IndexCase{"a, b, c", 0,  ""},
    IndexCase{"a, b, c", 2,  ""},
    IndexCase{"a, b, c", 3,  "List index out of bounds (3)"},
    IndexCase{"a, b, c", -1, "List index out of bounds (-1)"},
    IndexCase{"   ",     0,  "List index out of bounds (0)"},
    IndexCase{"",        0,  "List index out of bounds (0)"},
    IndexCase{"1, 2",    10, "List index out of bounds (10)"}
), [](const auto& info) {
    // Test names may not contain a minus sign, so -1 becomes "Minus1". The number is part of the
    // name because several rows share the same line.
    const int i = info.param.index;
    return testing::NameOfText(info.param.line) + "_Field" + (i < 0 ? "Minus" + std::to_string(-i) : std::to_string(i));
});
// clang-format on

TEST(FieldList, ReplaceKeepsTheOtherFieldsAndTheCount) {
    FieldList fields("10.5, 20.25, abc");
    // The new text is stored as it is and not split again, so its comma does not raise the count
    // above 3. An empty replacement likewise leaves an empty field in place.
    fields.Replace(0, "10,5");
    fields.Replace(2, "a much longer field than before");
    fields.Replace(1, "");
    EXPECT_EQ(fields.size(), 3);
    EXPECT_EQ(Fields(fields),
              (std::vector<std::string>{"10,5", "", "a much longer field than before"}));
}

TEST(FieldList, ReplaceWithItsOwnFields) {
    FieldList fields("a, bcd, ef");
    // The argument refers to text held by the list being changed, so Replace must still read it
    // correctly while it makes room for the longer field.
    fields.Replace(0, fields[1]);  // longer: put after the others
    EXPECT_EQ(Fields(fields), (std::vector<std::string>{"bcd", "bcd", "ef"}));
    fields.Replace(1, fields[2]);  // shorter: in place
    EXPECT_EQ(Fields(fields), (std::vector<std::string>{"bcd", "ef", "ef"}));
    fields.Replace(2, fields[0].substr(1));
    EXPECT_EQ(Fields(fields), (std::vector<std::string>{"bcd", "ef", "cd"}));
}

TEST(FieldList, SplitStartsAfresh) {
    FieldList fields("a, b, c, d");
    // Gives the list a replaced field before the next split, which must leave neither the new text
    // nor the old count behind.
    fields.Replace(1, "changed and long");
    fields.Split("x");
    EXPECT_EQ(Fields(fields), (std::vector<std::string>{"x"}));
    fields.Split("");
    EXPECT_EQ(fields.size(), 0);
}

TEST(FieldList, SplitReusesItsBuffers) {
    FieldList fields("1234, dummy, 0, 1.50000, 2.00000, 3.00000, 0.00000, 0.00000, 0.00000");
    // Kept only to compare addresses, never read through. The second line is shorter than the
    // first and has nine fields too, so it needs no more room.
    const char* before = fields[0].data();
    fields.Split("5, dummy, 1, 1.0, 2.0, 3.0, 0.0, 0.0, 0.0");
    EXPECT_EQ(fields[0].data(), before);
    EXPECT_EQ(fields[0], "5");
}

}  // namespace
}  // namespace velmora
