// Export -> import: the instances of an IPL written as each format's lines,
// read back and written as a text IPL, give the same position (the same
// single) and the rotation the game drew (matrix to 1e-5; q or -q where the
// whole rotation was drawn). And the lines the writers make, as they read.

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interop/ipl_import.h"
#include "interop/ipl_instances.h"
#include "interop/map_export.h"
#include "interop/rotation.h"
#include "interop/script_objects.h"
#include "ipl/error.h"

namespace velmora::interop {
namespace {

// Positions are compared later as these patterns, not as floats. A float comparison takes 0.0 and
// -0.0 as equal, while 0x00000000 and 0x80000000 differ, so a sign lost on a zero is caught.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
float Single(std::uint32_t bits) { return std::bit_cast<float>(bits); }

Quaternion StoredOf(const TInstRecord& r) {
    return {Single(r.RotX), Single(r.RotY), Single(r.RotZ), Single(r.RotW)};
}

// The braces fill the record by position, so their order must follow the struct's fields.
// Components are rounded to singles but not normalised, which lets a test store a quaternion whose
// length is not 1. A lod of -1 is stored as 0xFFFFFFFF and has to be cast back to a signed number
// before it is compared.
TInstRecord Instance(std::uint32_t model, float x, float y, float z, Quaternion q, std::uint32_t interior = 0,
                     std::int32_t lod = -1) {
    return {Bits(x), Bits(y), Bits(z), Bits(static_cast<float>(q.x)), Bits(static_cast<float>(q.y)),
            Bits(static_cast<float>(q.z)), Bits(static_cast<float>(q.w)), model, interior,
            static_cast<std::uint32_t>(lod)};
}

IplFile FileOf(std::vector<TInstRecord> records, std::string name = "a.ipl") {
    IplFile file{name, name, false, {}};
    for (std::size_t i = 0; i < records.size(); ++i)
        file.instances.push_back({records[i], static_cast<std::int64_t>(i + 2)});
    return file;
}

// This is a view, so the string must outlive the span. The callers pass the text of an ImportedIpl
// held in a local variable, which lives past the read.
std::span<const std::uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(RoundTrip, EveryFormatGivesBackPositionAndDrawnRotation) {
    std::mt19937_64 random(31);
    std::normal_distribution<double> normal;
    std::uniform_real_distribution<float> place(-3000.0f, 3000.0f);
    std::vector<TInstRecord> records;
    for (int i = 0; i < 3000; ++i) {
        Quaternion q{normal(random), normal(random), normal(random), normal(random)};
        if (i % 3 == 0) q.x *= 0.01L, q.y *= 0.01L;  // below the threshold: a heading
        if (i % 5 == 0) q = {0, 0, 0, 1};
        const long double n = Length(q);
        // Models run from 615 to 3614 without repeats, so an instance lost or moved shows in the
        // model check. Each seventh z is -0.0, whose sign has to survive both texts. Each fourth
        // instance carries flag 512, so shrunken tilts occur with the flag (i = 12) and without it
        // (i = 3).
        records.push_back(Instance(615 + i, place(random), place(random), i % 7 == 0 ? -0.0f : place(random),
                                   {q.x / n, q.y / n, q.z / n, q.w / n}, i % 4 == 0 ? 512 : 0));
    }
    const IplFile file = FileOf(records);
    for (ScriptFormat format : {ScriptFormat::Mta, ScriptFormat::Pawn, ScriptFormat::Streamer}) {
        SCOPED_TRACE(static_cast<int>(format));
        ExportOptions options;
        options.format = format;
        const ExportedScript script = ExportScript({&file, 1}, {}, options);
        ASSERT_TRUE(script.failures.empty());
        ASSERT_EQ(script.objects, records.size());
        const ScriptFile read{"a", ReadScript(script.text)};
        ASSERT_EQ(read.contents.objects.size(), records.size());
        const ImportedIpl ipl = ObjectsToTextIpl({&read, 1}, {});
        const IplFile back = ReadIplInstances("b.ipl", "b.ipl", BytesOf(ipl.text));
        ASSERT_EQ(back.instances.size(), records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const TInstRecord& was = records[i];
            const TInstRecord& now = back.instances[i].record;
            ASSERT_EQ(now.ModelId, was.ModelId);
            ASSERT_EQ(now.PosX, was.PosX) << i;
            ASSERT_EQ(now.PosY, was.PosY) << i;
            ASSERT_EQ(now.PosZ, was.PosZ) << i;
            ASSERT_EQ(static_cast<std::int32_t>(now.Lod), -1);
            const Matrix drawn = StoredRotation(StoredOf(was), was.Interior, RotationRule::AsDrawn);
            // The original is taken as the game draws it, the imported one whole. If the import
            // kept a tilt that the game had dropped, the whole rotation would show it here.
            ASSERT_LE(MatrixDistance(StoredRotation(StoredOf(now), 0, RotationRule::Full), drawn), 1e-5L) << i;
            // A heading-only instance has lost its tilt on the way, so its components need not
            // match. For the others q and -q are the same rotation: (0.6, 0, 0, -0.8) read back as
            // (-0.6, 0, 0, 0.8) gives same = 2.8 and opposite = 0, and the smaller one counts.
            if (!DrawsHeadingOnly(StoredOf(was), was.Interior)) {
                const Quaternion a = StoredOf(was), b = StoredOf(now);
                const long double same = std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + std::fabs(a.z - b.z) +
                                         std::fabs(a.w - b.w);
                const long double opposite = std::fabs(a.x + b.x) + std::fabs(a.y + b.y) + std::fabs(a.z + b.z) +
                                             std::fabs(a.w + b.w);
                ASSERT_LE(std::min(same, opposite), 1e-5L) << i;
            }
        }
    }
}

// A small tilt the game draws whole (flag 512, x and y non-zero) comes back
// flagged, so that the game draws the imported rotation as the exported
// one; a tilt about one axis alone cannot be kept by the flag, and is said.
TEST(RoundTrip, SmallTiltsComeBackDrawnWhole) {
    struct Row {
        const char* name;
        Quaternion stored;  // before normalising
        std::uint32_t interior;
        bool flagged;       // the imported line carries flag 512
        bool warned;
    };
    // JustBelowTheThreshold has length 0.99987, so normalising lifts its x to 0.04991, which still
    // counts as small. AboveTheThresholdNeedsNoFlag has x = 0.2 / 0.9954 = 0.2009 and is drawn
    // whole without the flag. OneAxisOnly has y = 0, so flag 512 does not make the game draw its
    // tilt.
    const Row rows[] = {
        {"BothAxes", {0.02L, 0.03L, -0.3L, 0.95L}, 512 | 7, true, false},
        {"BothAxesNegative", {-0.04L, -0.01L, 0.0L, 1.0L}, 512, true, false},
        {"JustBelowTheThreshold", {0.0499L, -0.0499L, 0.5L, 0.863L}, 512, true, false},
        {"AboveTheThresholdNeedsNoFlag", {0.2L, 0.1L, 0.0L, 0.97L}, 0, false, false},
        {"OneAxisOnly", {0.03L, 0.0L, 0.0L, 1.0L}, 512, false, true},
        {"HeadingOnly", {0.0L, 0.0L, 0.38L, 0.92L}, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const long double n = Length(row.stored);
        const Quaternion q{row.stored.x / n, row.stored.y / n, row.stored.z / n, row.stored.w / n};
        const IplFile file = FileOf({Instance(1337, 1, 2, 3, q, row.interior)});
        for (ScriptFormat format : {ScriptFormat::Mta, ScriptFormat::Pawn, ScriptFormat::Streamer}) {
            ExportOptions options;
            options.format = format;
            // Writes the tilt even where the game drops it, as for OneAxisOnly. Under the drawn
            // rule that row would export a bare heading, and the importer would have no tilt to
            // warn about.
            options.rotation = RotationRule::Full;
            const ScriptFile read{"a", ReadScript(ExportScript({&file, 1}, {}, options).text)};
            const ImportedIpl ipl = ObjectsToTextIpl({&read, 1}, {});
            const TInstRecord now = ReadIplInstances("b.ipl", "b.ipl", BytesOf(ipl.text)).instances.at(0).record;
            EXPECT_EQ((now.Interior & kFullRotationFlag) != 0, row.flagged);
            // Interior 519 is flag 512 plus area 7; the mask takes off the flag and leaves 7.
            // CreateObject has no interior argument, so through Pawn the area comes back as 0.
            EXPECT_EQ(now.Interior & 0xFF, format == ScriptFormat::Pawn ? 0u : row.interior & 0xFF);
            EXPECT_EQ(ipl.warnings.size(), row.warned ? 1u : 0u);
            // As the game draws it, the imported line against the rotation exported.
            const Matrix wanted = StoredRotation(q, row.interior, RotationRule::Full);
            // Here the imported record is read with its own interior and the drawn rule, so the
            // flag itself is put to the test: without it BothAxes would shrink to a heading. For
            // OneAxisOnly a difference is required, since its tilt of about 0.06 radians is drawn
            // as a turn about Z.
            const long double off = MatrixDistance(StoredRotation(StoredOf(now), now.Interior, RotationRule::AsDrawn), wanted);
            if (row.warned)
                EXPECT_GT(off, 1e-5L);
            else
                EXPECT_LE(off, 1e-5L);
        }
    }
}

// The writers' lines, whole: names, interiors, removals with the LOD's model.
TEST(ExportLines, AsTheModsWriteThem) {
    std::vector<std::string> names(4013);
    names[4012] = "lod_pier";
    names[4000] = "pier & co";
    const Quaternion heading90{0, 0, -0.70710677L, 0.70710677L};
    // LOD 0 of the second instance is an index into the same file, so its removal gets lodModel
    // 4012, the model of the first; LOD -1 becomes lodModel 0. The position 30000000000 is written
    // as 30000001024, the nearest single, and interior 512 | 13 as 13.
    const IplFile file = FileOf({Instance(4012, 1.5f, -2, 3, heading90, 512 | 13),
                                 Instance(4000, 0.1f, 1e-7f, 30000000000.0f, {0, 0, 0, 1}, 0, 0)},
                                "LAe2.ipl");
    ExportOptions options;
    options.model_names = names;
    options.removals = true;
    // Captures options by reference, so the changes made further down to removals and names reach
    // the later calls.
    const auto lines = [&](ScriptFormat format) {
        options.format = format;
        return ExportScript({&file, 1}, {}, options).text;
    };
    EXPECT_EQ(lines(ScriptFormat::Mta),
              "<map>\n"
              "    <removeWorldObject model=\"4012\" lodModel=\"0\" radius=\"0.25\" interior=\"13\" posX=\"1.5\" "
              "posY=\"-2\" posZ=\"3\" />\n"
              "    <removeWorldObject model=\"4000\" lodModel=\"4012\" radius=\"0.25\" interior=\"0\" posX=\"0.1\" "
              "posY=\"0.0000001\" posZ=\"30000001024\" />\n"
              "    <object id=\"lod_pier (LAe2.ipl:2)\" model=\"4012\" interior=\"13\" dimension=\"0\" posX=\"1.5\" "
              "posY=\"-2\" posZ=\"3\" rotX=\"0\" rotY=\"0\" rotZ=\"90\" />\n"
              "    <object id=\"pier &amp; co (LAe2.ipl:3)\" model=\"4000\" interior=\"0\" dimension=\"0\" "
              "posX=\"0.1\" posY=\"0.0000001\" posZ=\"30000001024\" rotX=\"0\" rotY=\"0\" rotZ=\"0\" />\n"
              "</map>\n");
    EXPECT_EQ(lines(ScriptFormat::Pawn),
              "RemoveBuildingForPlayer(playerid, 4012, 1.5, -2, 3, 0.25);\n"
              "RemoveBuildingForPlayer(playerid, 4000, 0.1, 0.0000001, 30000001024, 0.25);\n"
              "\n"
              "CreateObject(4012, 1.5, -2, 3, 0, 0, 90); // lod_pier\n"
              "CreateObject(4000, 0.1, 0.0000001, 30000001024, 0, 0, 0); // pier & co\n");
    options.removals = false;
    options.model_names = {};
    EXPECT_EQ(lines(ScriptFormat::Streamer),
              "CreateDynamicObject(4012, 1.5, -2, 3, 0, 0, 90, -1, 13);\n"
              "CreateDynamicObject(4000, 0.1, 0.0000001, 30000001024, 0, 0, 0, -1, 0);\n");
}

// A stream IPL's LODs index the text IPL of its name, found among the
// inputs or else among the folder's files.
TEST(ExportLines, StreamLodsFromTheLinkedTextIpl) {
    // LOD 1 counts from 0 in the text IPL and so means its second instance, model 4011. Names are
    // matched without regard to case: LAE2_stream0 belongs to lae2.
    IplFile stream = FileOf({Instance(4000, 1, 2, 3, {0, 0, 0, 1}, 0, 1)}, "gta3.img/LAE2_stream0.ipl");
    stream.name = "LAE2_stream0.ipl";
    stream.binary = true;
    const IplFile text = FileOf({Instance(4010, 0, 0, 0, {}), Instance(4011, 0, 0, 0, {})}, "lae2.ipl");
    ExportOptions options;
    options.removals = true;
    const std::string from_folder = ExportScript({&stream, 1}, {&text, 1}, options).text;
    EXPECT_NE(from_folder.find("lodModel=\"4011\""), std::string::npos) << from_folder;
    // With no text IPL to look in, the LOD is not a failure: the removal is written with lodModel
    // 0, as for an instance without one.
    const std::string alone = ExportScript({&stream, 1}, {}, options).text;
    EXPECT_NE(alone.find("lodModel=\"0\""), std::string::npos) << alone;
}

TEST(ExportLines, AreaInteriorWarningsAndFailures) {
    IplFile file = FileOf({Instance(1, 10, 10, 0, {0, 0, 0, 1.21L}),          // line 2: too long
                           Instance(2, 50, 10, 0, {0, 0, 0, 1}, 512 | 3),     // line 3: outside the area
                           Instance(3, 10, 10, 0, {0, 0, 0, 1}, 3)});         // line 4: interior 3
    ExportOptions options;
    options.area = Area{20, 0, 0, 20};  // corners in any order
    ExportedScript script = ExportScript({&file, 1}, {}, options);
    EXPECT_EQ(script.objects, 2u);
    ASSERT_EQ(script.warnings.size(), 1u);
    EXPECT_EQ(script.warnings[0], "a.ipl: line 2: warning: rotation of length 1.21, normalised");
    options.area.reset();
    options.interior = 3;
    script = ExportScript({&file, 1}, {}, options);
    EXPECT_EQ(script.objects, 2u);  // the flag 512 is no part of the area

    // For a binary file the messages say record instead of line. The number is still the one
    // FileOf gave, so index 0 is record 2.
    file.binary = true;
    file.instances[0].record.PosY = 0x7FC00000;  // NaN
    file.instances[1].record.RotW = 0x7F800000;  // infinite
    // The first instance is in interior 0, so the filter has to be off for it to take part. Both
    // bad instances are then collected in one call; the first does not end it.
    options.interior.reset();
    script = ExportScript({&file, 1}, {}, options);
    EXPECT_EQ(script.failures, (std::vector<std::string>{"a.ipl: record 2: the position is not a finite number",
                                                          "a.ipl: record 3: the rotation is not a finite number"}));
}

// The length of a quaternion as the warning says it, and where it says nothing.
TEST(ExportLines, LengthWarnings) {
    struct Row {
        long double w;
        const char* warning;  // "" for none
    };
    // The rows lie on both sides of the tolerance: 0.9985 is 0.0015 off and warned about, 1.0005
    // is 0.0005 off and is not. A length of 0 cannot be divided by, so that rotation has a warning
    // of its own.
    const Row rows[] = {
        {1.21L, "a.ipl: line 2: warning: rotation of length 1.21, normalised"},
        {0.9985L, "a.ipl: line 2: warning: rotation of length 0.9985, normalised"},
        {1.0005L, ""},
        {0.0L, "a.ipl: line 2: warning: rotation of length 0, exported as the game draws it"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<double>(row.w));
        const IplFile file = FileOf({Instance(1, 0, 0, 0, {0, 0, 0, row.w})});
        const ExportedScript script = ExportScript({&file, 1}, {}, {});
        EXPECT_EQ(script.warnings, row.warning[0] == 0 ? std::vector<std::string>{}
                                                       : std::vector<std::string>{row.warning});
        EXPECT_EQ(script.objects, 1u);
    }
}

TEST(Import, NamesWarningsAndNegativeModels) {
    std::vector<std::string> names(1338);
    names[1337] = "barrel";
    const ScriptFile file{"m.pwn", ReadScript("CreateObject(1337, 1.5, 0, 0, 0, 0, 90);\n"
                                              "CreateObject(1, 0, 0, 0, 3, 0, 0); // a tilt the game drops\n")};
    const ImportedIpl ipl = ObjectsToTextIpl({&file, 1}, names);
    // Model 1 has an entry in names but no name in it, so dummy is written. Its tilt of 3 degrees
    // gives x = -sin(1.5 degrees) = -0.026176948 and w = cos(1.5 degrees). Because y is zero, flag
    // 512 could not keep that tilt, and the interior stays 0.
    EXPECT_EQ(ipl.text,
              "inst\r\n"
              "1337, barrel, 0, 1.50000, 0.00000, 0.00000, 0.00000, 0.00000, -0.70710677, 0.70710677, -1\r\n"
              "1, dummy, 0, 0.00000, 0.00000, 0.00000, -0.026176948, 0.00000, 0.00000, 0.99965733, -1\r\n"
              "end\r\n");
    EXPECT_EQ(ipl.warnings, (std::vector<std::string>{
                                "m.pwn: line 2: warning: the game draws only the heading of this rotation: "
                                "its tilt is below the game's threshold"}));
    // The map element is left open and reading still accepts it; -5 is a whole number, so
    // ReadScript passes that too. The error comes from ObjectsToTextIpl, which puts the file's
    // name and the line before the message.
    const ScriptFile negative{"n.map", ReadScript("<map>\n<object model=\"-5\" posX=\"0\" posY=\"0\" posZ=\"0\" />")};
    try {
        ObjectsToTextIpl({&negative, 1}, {});
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "n.map: line 2: model -5 is no model ID");
    }
}

}  // namespace
}  // namespace velmora::interop
