// Text IPLs as map editors and the game write them, read as the game reads
// them and converted into binary IPL files.

#include "convert/game_text_to_binary.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/listing_to_binary.h"
#include "ipl/error.h"
#include "ipl/text_rules.h"
#include "support/row_name.h"

namespace velmora {
namespace {

// Lines as the game's own text IPLs write them: no blank after the commas,
// model names, reals with up to 10 decimals.
constexpr const char* kLamppost =
    "1290, lamppost3, 0, 1815.5625, -1915.195313, 12.5390625, 0, 0, -0.7071067691, 0.7071067691, -1";
constexpr const char* kBench = "1280,parkbench1,0,1822.25,-1910.0,12.546875,0,0,0,1,3";
// A car as the game's text IPLs hold it: the angle as stored, in radians;
// and the same car as the listing writes it, the angle times -100.
constexpr const char* kCar = "2047.04, 1334.53, 10.4, 1.5, 415, -1, -1, 0, 0, 0, 0, 0";
constexpr const char* kCarListed = "2047.04, 1334.53, 10.4, -150.0, 415, -1, -1, 0, 0, 0, 0, 0";

// The same records as the listing conversion reads them from its own shape.
std::string AsListing(const std::vector<std::string>& insts, const std::vector<std::string>& cars) {
    std::string text = "inst\n";
    for (const auto& line : insts) text += line + "\n";
    text += "end\ncars\n";
    for (const auto& line : cars) text += line + "\n";
    return ListingToBinary(SplitLines(text + "end\n"));
}

struct Accepted {
    const char* name;
    std::string text;
    std::vector<std::string> insts;  // in the order they go into the file
    std::vector<std::string> cars;
};

void PrintTo(const Accepted& row, std::ostream* os) { *os << row.name; }

// clang-format off
const Accepted kAccepted[] = {
    {"ListingShape", "inst\r\n" + std::string(kLamppost) + "\r\nend\r\ncars\r\n" + kCar + "\r\nend\r\n", {kLamppost}, {kCarListed}},
    // What a map's LAn.ipl looks like: a comment, sections the conversion has
    // no records for, no cars.
    {"MapFile",
     "# IPL generated from Max file LAn.max\r\ninst\r\n" + std::string(kLamppost) + "\r\n" + kBench +
         "\r\nend\r\ncull\r\n1820.0, -1912.0, 10.0, 1, 0, 0, 0, 1, 0, 30, 20, 0, 0, 0\r\nend\r\npath\r\nend\r\n"
         "grge\r\nend\r\nenex\r\n1831.4, -1905.2, 12.5, 20, 2, 2, 8, 0.0, 0.0, 0.0, 0.0, 0.0, 0, \"bar\", 0, 2, 0, 24\r\nend\r\n"
         "pick\r\n1818.8, -1913.1, 12.6, 1242\r\nend\r\njump\r\nend\r\ntcyc\r\nend\r\nauzo\r\nend\r\nmult\r\nend\r\n",
     {kLamppost, kBench}, {}},
    {"KeywordsInAnyCase", "INST\n" + std::string(kBench) + "\nEnd\nCars\n" + kCar + "\nEND\n", {kBench}, {kCarListed}},
    {"KeywordsWithTrailingBlanks", "inst  \t\n" + std::string(kBench) + "\nend \ncars \n" + kCar + "\nend\t\n", {kBench}, {kCarListed}},
    {"CarsBeforeInst", "cars\n" + std::string(kCar) + "\nend\ninst\n" + kBench + "\nend\n", {kBench}, {kCarListed}},
    {"SeveralInstSectionsInFileOrder", "inst\n" + std::string(kBench) + "\nend\ncull\nend\ninst\n" + kLamppost + "\nend\n", {kBench, kLamppost}, {}},
    {"CommentsAndBlankLinesInsideASection", "inst\n# a bench\n\n   \n" + std::string(kBench) + "\n  # more\nend\n", {kBench}, {}},
    {"ByteOrderMark", "\xEF\xBB\xBFinst\n" + std::string(kBench) + "\nend\n", {kBench}, {}},
    {"NoCarsSection", "inst\n" + std::string(kBench) + "\nend\n", {kBench}, {}},
    {"OnlyCars", "cars\n" + std::string(kCar) + "\nend\n", {}, {kCarListed}},
    {"EmptyInst", "inst\nend\n", {}, {}},
    {"LastSectionUnclosed", "inst\n" + std::string(kBench), {kBench}, {}},
    {"LoneCrBreaks", "inst\r" + std::string(kBench) + "\rend\r", {kBench}, {}},
    {"InstLinesInACullSectionAreNoInstances", "cull\n" + std::string(kBench) + "\nend\ninst\nend\n", {}, {}},
    {"FieldsByBlanksAndTabs", "inst\n1280 parkbench1\t0  1822.25 -1910 12.546875 0 0 0 1 3\nend\n", {kBench}, {}},
    {"TextEndsAtNul", "inst\n" + std::string(kBench) + "\nend\n" + std::string(1, '\0') + "inst\n" + kLamppost + "\nend\n", {kBench}, {}},
};
// clang-format on

class GameTextAccepted : public ::testing::TestWithParam<Accepted> {};

TEST_P(GameTextAccepted, ConvertsTheInstAndCarsSections) {
    const Accepted& row = GetParam();
    EXPECT_EQ(GameTextToBinary(row.text), AsListing(row.insts, row.cars));
}

INSTANTIATE_TEST_SUITE_P(GameTextToBinary, GameTextAccepted, ::testing::ValuesIn(kAccepted),
                         velmora::testing::RowName());

struct Rejected {
    const char* name;
    std::string text;
    std::int64_t line;  // 0: the whole text
    int field;          // the field the message quotes, from 1; 0: none
    const char* message;
};

void PrintTo(const Rejected& row, std::ostream* os) { *os << row.name; }

// clang-format off
const Rejected kRejected[] = {
    // A binary IPL is no text: the user named the wrong file.
    {"BinaryIpl",            std::string("bnry\x01\0\0\0", 8) + "inst\n",                     0, 0, "Error on compiling"},
    // Lines count from 1 among all of them: comments and blank ones too.
    {"BadReal",              "# LA\n\ninst\n1, a, 0, 1, 2x, 3, 0, 0, 0, 1, -1\nend\n",       4, 5, "'2x' is not a valid floating point value"},
    {"RealMessageAfterReplacement", "inst\n1, a, 0, 1.5.2, 2, 3, 0, 0, 0, 1, -1\nend\n",   2, 4, "'1,5,2' is not a valid floating point value"},
    {"BadInteger",           "inst\n" + std::string(kBench) + "\n1.5, a, 0, 1, 2, 3, 0, 0, 0, 1, -1\nend\n", 3, 1, "'1.5' is not a valid integer value"},
    {"BadLod",               "inst\n1, a, 0, 1, 2, 3, 0, 0, 0, 1, x\nend\n",                 2, 11, "'x' is not a valid integer value"},
    {"ThreeFields",          "inst\n1, a, 0\nend\n",                                         2, 0, "List index out of bounds (3)"},
    {"TenFields",            "inst\n1, a, 0, 1, 2, 3, 0, 0, 0, 1\nend\n",                    2, 0, "List index out of bounds (10)"},
    {"ShortCar",             "cars\n1, 2, 3, 4, 5\nend\n",                                   2, 0, "List index out of bounds (5)"},
    {"Overflow",             "inst\n1, a, 0, 1e39, 2, 3, 0, 0, 0, 1, -1\nend\n",             2, 4, "Floating point overflow"},
    // As stored, an angle overflows only past a single's range.
    {"CarAngleOverflow",     "cars\n1, 2, 3, 1e39, 415, -1, -1, 0, 0, 0, 0, 0\nend\n",       2, 4, "Floating point overflow"},
    {"CarsAfterInstFailFirstInInst", "cars\n1, 2, x, 0, 415, -1, -1, 0, 0, 0, 0, 0\nend\ninst\n1, a, 0, y, 2, 3, 0, 0, 0, 1, -1\nend\n", 5, 4, "'y' is not a valid floating point value"},
};
// clang-format on

class GameTextRejected : public ::testing::TestWithParam<Rejected> {};

TEST_P(GameTextRejected, FailsWithTheListingsMessageAndTheLine) {
    const Rejected& row = GetParam();
    try {
        (void)GameTextToBinary(row.text);
        ADD_FAILURE() << "converted";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), std::string(row.message));
        EXPECT_EQ(e.line(), row.line);
        EXPECT_EQ(e.field(), row.field);
        EXPECT_EQ(e.kind(), row.line == 0 ? ErrorKind::NoSections : ErrorKind::Failure);
    }
}

INSTANTIATE_TEST_SUITE_P(GameTextToBinary, GameTextRejected, ::testing::ValuesIn(kRejected),
                         velmora::testing::RowName());

// The game loads a text IPL without "inst" or "cars" (an empty file, an
// interior's "enex" alone, the occlusion files) as holding nothing: the
// header alone, and the caller hears of it once.
TEST(GameTextToBinary, TextsWithoutRecordSectionsHoldNothing) {
    const struct {
        const char* name;
        std::string text;
        int heard;
    } rows[] = {
        {"empty", "", 1},
        {"comments and stray lines", "# nothing here\n1, a, 0\n", 1},
        {"other sections only", "cull\n1 2 3\nend\npick\nend\n", 1},
        {"an interior's enex alone", "# interior\nenex\n1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, \"bar\", 0, 2, 0, 24\nend\n", 1},
        {"empty sections are sections", "inst\nend\ncars\nend\n", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int heard = 0;
        const std::string bytes = GameTextToBinary(row.text, {}, [&] { ++heard; });
        EXPECT_EQ(bytes, AsListing({}, {}));
        EXPECT_EQ(bytes.size(), 76u);
        EXPECT_EQ(heard, row.heard);
    }
    EXPECT_EQ(GameTextToBinary(""), AsListing({}, {}));  // nobody listening
}

// A car's angle stands in the game's text as the binary stores it: read
// without the listing's division by -100, rounded once to a single.
TEST(GameTextToBinary, CarAnglesAreReadAsStored) {
    const struct {
        const char* angle;
        const char* listed;  // the listing's text of the same stored value
    } rows[] = {
        {"1.5", "-150"},
        {"-0.5", "50"},
        // The listing's 0 is stored as -0 (0 / -100), and its -0 as 0.
        {"0", "-0"},
        {"-0", "0"},
        {"3.25", "-325"},
        {"90", "-9000"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.angle);
        const std::string car = std::string("1, 2, 3, ") + row.angle + ", 415, -1, -1, 0, 0, 0, 0, 0";
        const std::string listed = std::string("1, 2, 3, ") + row.listed + ", 415, -1, -1, 0, 0, 0, 0, 0";
        EXPECT_EQ(GameTextToBinary("cars\n" + car + "\nend\n"), AsListing({}, {listed}));
    }
}

TEST(GameTextToBinary, LinesWithMoreFieldsConvertAndAreNoticed) {
    std::vector<ExtraFields> heard;
    const std::string text = "inst\n# c\n" + std::string(kBench) + ",7\n" + kLamppost + "\nend\ncars\n" + kCar +
                             " 1 2\nend\n";
    const std::string bytes = GameTextToBinary(text, [&](const ExtraFields& e) { heard.push_back(e); });
    EXPECT_EQ(bytes, AsListing({kBench, kLamppost}, {kCarListed}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].line, 3);
    EXPECT_EQ(heard[0].fields, 12u);
    EXPECT_EQ(heard[0].read, 11u);
    EXPECT_EQ(heard[1].line, 7);
    EXPECT_EQ(heard[1].fields, 14u);
    EXPECT_EQ(heard[1].read, 12u);
}

}  // namespace
}  // namespace velmora
