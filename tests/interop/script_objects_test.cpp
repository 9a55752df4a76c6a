// The scripts' lines as mappers write them: odd spacing, tabs, comments,
// Float: tags, named arguments, negative zero, the .map's attributes in any
// order; and the lines that look like objects but do not read, each named
// by its line with its exact message.

#include <bit>
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "interop/script_objects.h"
#include "ipl/error.h"
#include "support/row_name.h"

namespace velmora::interop {
namespace {

struct ObjectRow {
    const char* name;
    const char* text;
    ScriptObject expected;  // line 0: no object at all
    // Counts what was passed over as no object: other statements, a declaration, a string that
    // holds a call, another map element. Comments are not counted, nor are the xml header and the
    // map element itself. The two declarations in PawnCrLfAndLoneCr give 2, the comment in
    // LuaComment 0.
    std::int64_t skipped = 0;
};

ScriptObject Object(std::int64_t line, std::int32_t model, float x, float y, float z, float rx, float ry, float rz,
                    std::int32_t interior = 0) {
    ScriptObject o;
    o.line = line, o.model = model, o.x = x, o.y = y, o.z = z, o.rx = rx, o.ry = ry, o.rz = rz,
    o.interior = interior;
    return o;
}

// clang-format off
const ObjectRow kObjects[] = {
    {"Pawn", "CreateObject(1337, 1.5, -2, 3, 0, 0, 90);", Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"PawnOddSpacing", "  CreateObject ( 1337 ,1.5,-2 ,3 ,0 , 0,90 ) ;", Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"PawnTabs", "\tCreateObject(1337,\t1.5,\t-2,\t3,\t0,\t0,\t90);", Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"PawnFloatTags", "CreateObject(1337, Float:1.5, Float: -2.0, 3.0, 0.0, 0.0, 90.0, 300.0);",
     Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"PawnAssignedAndCommented", "objs[4] = CreateObject(1337, 1.5, -2, 3, 0, 0, 90); // CreateObject(1, 2, 3)",
     Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"PawnAfterComments", "// CreateObject(1, 2)\n/* CreateObject(\n 1, 2) */ x = 1;\nCreateObject(7, 1, 2, 3, 4, 5, 6);",
     Object(4, 7, 1, 2, 3, 4, 5, 6), 1},
    {"PawnCrLfAndLoneCr", "new a;\r\nnew b;\rCreateObject(7, 1, 2, 3, 4, 5, 6);\r\n", Object(3, 7, 1, 2, 3, 4, 5, 6), 2},
    {"PawnExponent", "CreateObject(7, 1.5e2, 2, 3, 0, 0, 0);", Object(1, 7, 150, 2, 3, 0, 0, 0)},
    {"Streamer", "tmpobjid = CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, -1, 5, -1, 300.0);",
     Object(1, 1337, 1, 2, 3, 0, 0, 0, 5)},
    {"StreamerAnyInterior", "CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, -1, -1);", Object(1, 1337, 1, 2, 3, 0, 0, 0)},
    {"StreamerNamedInterior", "CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, .interiorid = 7, .priority = 1);",
     Object(1, 1337, 1, 2, 3, 0, 0, 0, 7)},
    {"StreamerEx", "CreateDynamicObjectEx(1337, 1, 2, 3, 0, 0, 0, 300.0, 300.0, {-1}, { 9, 10 });",
     Object(1, 1337, 1, 2, 3, 0, 0, 0, 9)},
    {"PlayerObjectIsNoObject", "CreatePlayerObject(playerid, 1337, 1, 2, 3, 0, 0, 0);", {}, 1},
    {"DeclarationIsNoObject", "native CreateObject(modelid, Float:X, Float:Y, Float:Z, Float:rX, Float:rY, Float:rZ);", {}, 1},
    {"LuaComment", "-- CreateObject(1, 2)", {}, 0},
    {"InAString", "print(\"CreateObject(1, 2) \\\" CreateObject(\");", {}, 1},
    {"Map", "<map>\n  <object id=\"a\" model=\"1337\" interior=\"3\" dimension=\"0\" posX=\"1.5\" posY=\"-2\" posZ=\"3\""
            " rotX=\"0\" rotY=\"0\" rotZ=\"90\" />\n</map>", Object(2, 1337, 1.5f, -2, 3, 0, 0, 90, 3)},
    {"MapAnyOrderQuotesSpacing", "<map><object rotZ='90' posZ = \"3\"\n posY='-2' model=\"1337\" posX=\"1.5\"></object></map>",
     Object(1, 1337, 1.5f, -2, 3, 0, 0, 90)},
    {"MapOtherElements", "<?xml version=\"1.0\"?>\n<!-- <object model=\"x\" /> -->\n<map>\n<vehicle model=\"411\" />\n"
                         "<object model=\"7\" posX=\"1\" posY=\"2\" posZ=\"3\" />\n</map>", Object(5, 7, 1, 2, 3, 0, 0, 0), 1},
};
// clang-format on

class Objects : public ::testing::TestWithParam<ObjectRow> {};

TEST_P(Objects, Read) {
    const ObjectRow& row = GetParam();
    const ScriptContents got = ReadScript(row.text);
    EXPECT_EQ(got.skipped, row.skipped);
    // The skipped count is checked before this return, so a row without an object still proves how
    // its text was passed over.
    if (row.expected.line == 0) {
        EXPECT_TRUE(got.objects.empty());
        return;
    }
    ASSERT_EQ(got.objects.size(), 1u);
    const ScriptObject& o = got.objects[0];
    const ScriptObject& e = row.expected;
    EXPECT_EQ(o.line, e.line);
    EXPECT_EQ(o.model, e.model);
    // Equality is exact: the text and the literal must give the same single. It does not tell 0
    // from -0, so the sign has a test of its own below.
    EXPECT_EQ(o.x, e.x);
    EXPECT_EQ(o.y, e.y);
    EXPECT_EQ(o.z, e.z);
    EXPECT_EQ(o.rx, e.rx);
    EXPECT_EQ(o.ry, e.ry);
    EXPECT_EQ(o.rz, e.rz);
    EXPECT_EQ(o.interior, e.interior);
}

INSTANTIATE_TEST_SUITE_P(Rows, Objects, ::testing::ValuesIn(kObjects), velmora::testing::RowName());

TEST(Objects, NegativeZeroStaysNegative) {
    // The sign has to survive with and without the Float: tag, and in a number without a decimal
    // point. Reading "-0" as an integer first would lose it, since integers have no negative zero.
    // The plain 0 shows that no sign is added.
    const ScriptContents got = ReadScript("CreateObject(1, -0.0, Float:-0, 0, -0.0, 0, 0);");
    ASSERT_EQ(got.objects.size(), 1u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.objects[0].x), 0x80000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.objects[0].y), 0x80000000u);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.objects[0].z), 0u);
}

// The rows leave out y and z, which are 2 and 3 in each text. The order of arguments differs
// between the calls: Lua has the radius before the position, Pawn after it. The Lua rows use
// radius 10 and x 1, so a mix-up of the two would show.
struct RemovalRow {
    const char* name;
    const char* text;
    // In model, -1 means any model; in lod_model it means that no LOD is named. The map writes the
    // latter as 0, so lodModel 0 is expected as -1.
    std::int32_t model, lod_model;
    float x, radius;
    // Empty when the removal is not tied to an interior, because the argument is absent or the map
    // says -1. Interior 0 is a real value and must stay distinct from that.
    std::optional<std::int32_t> interior;
};

// clang-format off
const RemovalRow kRemovals[] = {
    {"Pawn", "RemoveBuildingForPlayer(playerid, 1337, 1, 2, 3, 0.25);", 1337, -1, 1, 0.25f, std::nullopt},
    {"PawnAnyModel", "RemoveBuildingForPlayer(playerid, -1, 1, 2, 3, 300.0);", -1, -1, 1, 300, std::nullopt},
    {"Lua", "removeWorldModel(1337, 10, 1, 2, 3, 0)", 1337, -1, 1, 10, 0},
    {"LuaNoInterior", "removeWorldModel ( 1337, 10, 1, 2, 3 )", 1337, -1, 1, 10, std::nullopt},
    {"Map", "<map><removeWorldObject id=\"r\" radius=\"0.25\" interior=\"0\" model=\"1337\" lodModel=\"1338\""
            " posX=\"1\" posY=\"2\" posZ=\"3\" rotX=\"0\" rotY=\"0\" rotZ=\"0\" /></map>", 1337, 1338, 1, 0.25f, 0},
    {"MapNoLod", "<removeWorldObject model=\"1337\" lodModel=\"0\" radius=\"2\" interior=\"-1\" posX=\"1\""
                 " posY=\"2\" posZ=\"3\" />", 1337, -1, 1, 2, std::nullopt},
};
// clang-format on

class Removals : public ::testing::TestWithParam<RemovalRow> {};

TEST_P(Removals, Read) {
    const RemovalRow& row = GetParam();
    const ScriptContents got = ReadScript(row.text);
    // A removal must not turn up as an object as well.
    EXPECT_TRUE(got.objects.empty());
    ASSERT_EQ(got.removals.size(), 1u);
    const ScriptRemoval& r = got.removals[0];
    EXPECT_EQ(r.model, row.model);
    EXPECT_EQ(r.lod_model, row.lod_model);
    EXPECT_EQ(r.x, row.x);
    EXPECT_EQ(r.y, 2.0f);
    EXPECT_EQ(r.z, 3.0f);
    EXPECT_EQ(r.radius, row.radius);
    // Compares the optionals themselves, so an empty one does not equal one that holds 0.
    EXPECT_EQ(r.interior, row.interior);
}

INSTANTIATE_TEST_SUITE_P(Rows, Removals, ::testing::ValuesIn(kRemovals), velmora::testing::RowName());

struct RejectedRow {
    const char* name;
    const char* text;
    std::int64_t line;
    // The whole message, without file or line. A value quoted in it is cut at a line break or
    // after 60 characters and then gets three dots: the 63 digits of LongValueCut appear as 60,
    // and the two-line posY as its first line, 2.
    const char* message;
};

// clang-format off
const RejectedRow kRejected[] = {
    {"TooFewArguments", "x;\nCreateObject(1337, 1.0, 2.0);", 2, "CreateObject has 3 arguments; it needs 7"},
    {"NotANumber", "CreateObject(1337, 1.0, 2.0, abc, 0, 0, 0);", 1, "CreateObject: z: 'abc' is not a number"},
    {"AnExpression", "CreateDynamicObject(1337, 1.0 + 2.0, 2, 3, 0, 0, 0);", 1,
     "CreateDynamicObject: x: '1.0 + 2.0' is not a number"},
    {"ModelNotWhole", "CreateObject(13.5, 1, 2, 3, 0, 0, 0);", 1, "CreateObject: modelid: '13.5' is not a whole number"},
    {"ModelAConstant", "CreateObject(MY_MODEL, 1, 2, 3, 0, 0, 0);", 1,
     "CreateObject: modelid: 'MY_MODEL' is not a whole number"},
    {"NotClosed", "CreateObject(1337, 1, 2, 3,\n 0, 0, 0);", 1, "CreateObject: no ')' closes the call on its line"},
    {"UnknownName", "CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, .interior = 7);", 1,
     "CreateDynamicObject has no argument named 'interior'"},
    {"BadInterior", "CreateDynamicObject(1337, 1, 2, 3, 0, 0, 0, -1, -5);", 1,
     "CreateDynamicObject: interiorid: '-5' is no interior"},
    {"NaNText", "CreateObject(1337, nan, 2, 3, 0, 0, 0);", 1, "CreateObject: x: 'nan' is not a number"},
    {"BeyondSingle", "CreateObject(1337, 1e39, 2, 3, 0, 0, 0);", 1, "CreateObject: x: '1e39' is not a number"},
    {"RemovalRadius", "RemoveBuildingForPlayer(playerid, 1337, 1, 2, 3, far);", 1,
     "RemoveBuildingForPlayer: radius: 'far' is not a number"},
    {"MapNoPosition", "<map>\n<object model=\"7\" posX=\"1\" posY=\"2\" />\n</map>", 2, "<object> has no posZ"},
    {"MapBadNumber", "<map>\n\n<object model=\"7\" posX=\"1,5\" posY=\"2\" posZ=\"3\" />", 3,
     "<object>: posX: '1,5' is not a number"},
    {"MapValueOverLines", "<map>\n<object model=\"7\" posX=\"1\" posY=\"2\npage\" posZ=\"3\" />", 2,
     "<object>: posY: '2...' is not a number"},
    {"LongValueCut", "CreateObject(1, 2, 3, 123456789012345678901234567890123456789012345678901234567890123, 0, 0, 0);", 1,
     "CreateObject: z: '123456789012345678901234567890123456789012345678901234567890...' is not a number"},
    {"MapNotClosed", "<map>\n<object model=\"7\" posX=\"1\"\n", 2, "<object> is not closed by '>'"},
    {"MapNoQuotes", "<map><object model=7 /></map>", 1, "<object>: the value of model is not in quotes"},
    {"MapValueNeverClosed", "<map>\n<object model=\"7 />\n</map>\n", 2, "<object>: the value of model is never closed"},
    {"MapCommentNeverClosed", "<map>\n<!-- <object />\n", 2, "the comment is never closed"},
    {"MapRemovalNoRadius", "<removeWorldObject model=\"1\" posX=\"1\" posY=\"2\" posZ=\"3\" />", 1,
     "<removeWorldObject> has no radius"},
};
// clang-format on

class Rejected : public ::testing::TestWithParam<RejectedRow> {};

TEST_P(Rejected, NamesTheLine) {
    const RejectedRow& row = GetParam();
    try {
        ReadScript(row.text);
        // Reached when the text was accepted. By default FAIL returns from the test and throws
        // nothing, so the handler below does not see it.
        FAIL() << "read";
    } catch (const Error& e) {
        // The error carries its line apart from the text, so a right message on a wrong line would
        // pass if what() alone were compared.
        EXPECT_EQ(e.line(), row.line);
        EXPECT_STREQ(e.what(), row.message);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, Rejected, ::testing::ValuesIn(kRejected), velmora::testing::RowName());

}  // namespace
}  // namespace velmora::interop
