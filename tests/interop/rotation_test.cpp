// The rotation rules, proven through the matrices: the matrix the game
// builds from an inst line's quaternion (its own formula on the conjugate,
// or a heading alone below the threshold) against the matrix RZ * RX * RY
// that the mods build from the angles the export writes, read back from
// their text; and back from those angles to a stored quaternion.

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "interop/decimal_text.h"
#include "interop/map_export.h"
#include "interop/rotation.h"
#include "support/row_name.h"

namespace velmora::interop {
namespace {

constexpr long double kTolerance = 1e-5L;
constexpr long double kPi = std::numbers::pi_v<long double>;

// The game's matrix, written apart from the code under test: its own
// formula on (-x, -y, -z, w) as stored, not normalised.
Matrix GameFullMatrix(const Quaternion& q) { return QuaternionMatrix({-q.x, -q.y, -q.z, q.w}); }

// An angle as the export writes it and a script reads it back.
long double ThroughText(long double degrees) {
    const std::string text = PlainDecimal(static_cast<float>(degrees));
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    const std::optional<float> back = ReadDecimal(text);
    EXPECT_TRUE(back.has_value()) << text;
    return back.value_or(0.0f);
}

// The angles the export writes for `stored`, read back.
Degrees Exported(const Quaternion& stored, std::uint32_t interior, RotationRule rule) {
    const Degrees written = WrittenAngles(ZxyDegrees(StoredRotation(stored, interior, rule)));
    return {ThroughText(written.x), ThroughText(written.y), ThroughText(written.z)};
}

void ExpectInRange(const Degrees& a) {
    EXPECT_TRUE(a.x >= -90.0L && a.x <= 90.0L) << a.x;
    EXPECT_TRUE(a.y > -180.0L && a.y <= 180.0L) << a.y;
    EXPECT_TRUE(a.z > -180.0L && a.z <= 180.0L) << a.z;
}

Quaternion AsSingles(const Quaternion& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// Each way for one stored quaternion of about length 1: the whole rotation
// to angles and back, and the rotation the game draws to angles.
void ProveOne(const Quaternion& stored, std::uint32_t interior) {
    const Degrees full = Exported(stored, interior, RotationRule::Full);
    ExpectInRange(full);
    ASSERT_LE(MatrixDistance(ZxyMatrix(full), GameFullMatrix(stored)), kTolerance)
        << stored.x << " " << stored.y << " " << stored.z << " " << stored.w;
    const Quaternion back = AsSingles(StoredQuaternion(full));
    ASSERT_LE(MatrixDistance(GameFullMatrix(back), GameFullMatrix(stored)), kTolerance);
    ASSERT_GE(back.w, 0.0L);

    if (!DrawsHeadingOnly(stored, interior)) {
        // The whole rotation drawn: the angles above are the drawn ones.
        ASSERT_EQ(MatrixDistance(StoredRotation(stored, interior, RotationRule::AsDrawn),
                                 StoredRotation(stored, interior, RotationRule::Full)),
                  0.0L);
    } else {
        const Degrees drawn = Exported(stored, interior, RotationRule::AsDrawn);
        ExpectInRange(drawn);
        // Only a heading: the game's own SetHeading, as a matrix about Z.
        const long double heading = (stored.z < 0 ? 2.0L : -2.0L) * std::acos(stored.w / Length(stored));
        const Matrix about_z{{{std::cos(heading), -std::sin(heading), 0},
                              {std::sin(heading), std::cos(heading), 0},
                              {0, 0, 1}}};
        ASSERT_LE(MatrixDistance(ZxyMatrix(drawn), about_z), kTolerance);
        // About the vertical alone, the game's two rules draw the same: the
        // heading's sign agrees with the conjugate the matrix is built from.
        if (stored.x == 0 && stored.y == 0) {
            ASSERT_LE(MatrixDistance(about_z, GameFullMatrix(stored)), kTolerance);
        }
        ASSERT_EQ(drawn.x, 0.0L);
        ASSERT_EQ(drawn.y, 0.0L);
    }
}

// A million rotations drawn evenly (four normal deviates, normalised), as
// singles as a file stores them, with and without the full-rotation flag.
TEST(RotationProof, RandomRotationsAgreeThroughTheirMatrices) {
    std::mt19937_64 random(20261217);
    std::normal_distribution<double> normal;
    for (int i = 0; i < 1'000'000; ++i) {
        Quaternion q{normal(random), normal(random), normal(random), normal(random)};
        // Every eighth one near the vertical, where the heading rule lives.
        if (i % 8 == 0) q.x *= 0.02L, q.y *= 0.02L;
        const long double length = Length(q);
        q = AsSingles({q.x / length, q.y / length, q.z / length, q.w / length});
        ProveOne(q, i % 2 == 0 ? 0 : kFullRotationFlag);
    }
}

// Every pole (rx = +-90, where only rz +- ry is defined), each heading and
// bank about it, exactly there and a little off it.
TEST(RotationProof, PolesAgreeThroughTheirMatrices) {
    for (long double pole : {90.0L, -90.0L})
        for (long double off : {0.0L, 1e-7L, 1e-5L, 1e-3L, 0.1L})
            for (int z = -180; z <= 180; z += 15)
                for (int y = -180; y <= 180; y += 15) {
                    SCOPED_TRACE(std::to_string(static_cast<double>(pole - off)) + " " + std::to_string(z) + " " +
                                 std::to_string(y));
                    const Degrees angles{pole > 0 ? pole - off : pole + off, static_cast<long double>(y),
                                         static_cast<long double>(z)};
                    const Quaternion stored = AsSingles(StoredQuaternion(angles));
                    ProveOne(stored, 0);
                    // The angles of the pole itself come back as the same matrix.
                    ASSERT_LE(MatrixDistance(ZxyMatrix(Exported(stored, 0, RotationRule::Full)), ZxyMatrix(angles)),
                              kTolerance);
                }
}

// A matrix a rounding past the pole (sin rx = 1.0000001) has angles too.
TEST(RotationProof, NoNaNJustPastThePole) {
    Matrix m = ZxyMatrix({90, 0, 30});
    m[2][1] = 1.0000001L;
    const Degrees a = ZxyDegrees(m);
    EXPECT_EQ(a.x, 90.0L);
    EXPECT_EQ(a.y, 0.0L);
    EXPECT_NEAR(static_cast<double>(a.z), 30.0, 1e-9);
}

// Rotations as maps hold them, each with the angles a careful hand works
// out from the rules: what the game draws, what --full-rotation writes.
struct Case {
    const char* name;
    Quaternion stored;
    std::uint32_t interior;
    RotationRule rule;
    Degrees expected;
};

long double Deg(long double radians) { return radians * 180.0L / kPi; }

// The tilt of (0.04, 0, 0, 0.9992), normalised, and the heading the game
// makes of it: acos(w) * -2, since z is not negative.
const long double kSmallLength = std::sqrt(0.04L * 0.04L + 0.9992L * 0.9992L);
const long double kSmallHeading = Deg(-2.0L * std::acos(static_cast<long double>(0.9992f) / kSmallLength));
constexpr float kHalf = 0.70710677f;

// The angles of the whole rotation by the published formulas, straight from
// the stored quaternion normalised (away from the poles).
Degrees ByTheFormulas(Quaternion q) {
    const long double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    q = {q.x / n, q.y / n, q.z / n, q.w / n};
    const long double s = 2.0L * (q.y * q.z - q.x * q.w);
    return {Deg(std::asin(s)), Deg(std::atan2(-2.0L * (q.x * q.z + q.y * q.w), 1.0L - 2.0L * (q.x * q.x + q.y * q.y))),
            Deg(std::atan2(-2.0L * (q.x * q.y + q.z * q.w), 1.0L - 2.0L * (q.x * q.x + q.z * q.z)))};
}
const float kJustPastLimit = std::nextafter(kHeadingOnlyLimit, 1.0f);

// clang-format off
const Case kCases[] = {
    {"Identity",                     {0, 0, 0, 1},              0,   RotationRule::AsDrawn, {0, 0, 0}},
    {"HeadingPlus90",                {0, 0, -kHalf, kHalf},     0,   RotationRule::AsDrawn, {0, 0, 90}},
    {"HeadingMinus90",               {0, 0, kHalf, kHalf},      0,   RotationRule::AsDrawn, {0, 0, -90}},
    {"HeadingNegativeW",             {0, 0, kHalf, -kHalf},     0,   RotationRule::AsDrawn, {0, 0, 90}},
    {"Half_turn_is_180_not_minus",   {0, 0, 1, 0},              0,   RotationRule::AsDrawn, {0, 0, 180}},
    {"GimbalXPlus90",                {-kHalf, 0, 0, kHalf},     0,   RotationRule::AsDrawn, {90, 0, 0}},
    {"GimbalXMinus90",               {kHalf, 0, 0, kHalf},      0,   RotationRule::AsDrawn, {-90, 0, 0}},
    {"YPlus90",                      {0, -kHalf, 0, kHalf},     0,   RotationRule::AsDrawn, {0, 90, 0}},
    {"PoleWithHeading",              {-0.61237246f, -0.35355338f, -0.35355338f, 0.61237246f},
                                                                0,   RotationRule::AsDrawn, {90, 0, 60}},
    {"SmallTiltDrawnAsHeading",      {0.04f, 0, 0, 0.9992f},    0,   RotationRule::AsDrawn, {0, 0, kSmallHeading}},
    {"SmallTiltFullRotation",        {0.04f, 0, 0, 0.9992f},    0,   RotationRule::Full,
                                     {Deg(-2.0L * std::asin(static_cast<long double>(0.04f) / kSmallLength)), 0, 0}},
    {"Flag512WithXAndYKeepsTilt",    {0.04f, 0.03f, 0, 0.99875f}, 512 | 13, RotationRule::AsDrawn,
                                     ByTheFormulas({0.04f, 0.03f, 0, 0.99875f})},
    {"TiltAndHeading",               {0.1f, -0.2f, 0.3f, 0.92736185f}, 0, RotationRule::AsDrawn,
                                     ByTheFormulas({0.1f, -0.2f, 0.3f, 0.92736185f})},
    {"Flag512WithoutYIsHeading",     {0.04f, 0, 0, 0.9992f},    512, RotationRule::AsDrawn, {0, 0, kSmallHeading}},
    {"XOnTheLimitIsHeading",         {kHeadingOnlyLimit, 0, 0, 0.9987492f}, 0, RotationRule::AsDrawn,
                                     {0, 0, Deg(-2.0L * std::acos(static_cast<long double>(0.9987492f) /
                                                                  Length({kHeadingOnlyLimit, 0, 0, 0.9987492f})))}},
    {"XJustPastTheLimitIsTilt",      {kJustPastLimit, 0, 0, 0.9987492f}, 0, RotationRule::AsDrawn,
                                     ByTheFormulas({kJustPastLimit, 0, 0, 0.9987492f})},
};
// clang-format on

class RealCases : public ::testing::TestWithParam<Case> {};

TEST_P(RealCases, ExportTheseAngles) {
    const Case& c = GetParam();
    const Degrees got = WrittenAngles(ZxyDegrees(StoredRotation(c.stored, c.interior, c.rule)));
    EXPECT_NEAR(static_cast<double>(got.x), static_cast<double>(c.expected.x), 1e-4);
    EXPECT_NEAR(static_cast<double>(got.y), static_cast<double>(c.expected.y), 1e-4);
    EXPECT_NEAR(static_cast<double>(got.z), static_cast<double>(c.expected.z), 1e-4);
    ProveOne(c.stored, c.interior);
}

INSTANTIATE_TEST_SUITE_P(Rows, RealCases, ::testing::ValuesIn(kCases), velmora::testing::RowName());

// Angles to the stored quaternion, by hand: a heading of +90 is a stored z
// of -sin(45), the file's quaternion being the conjugate.
TEST(StoredQuaternion, IsTheConjugateWithWNotNegative) {
    const Quaternion q = StoredQuaternion({0, 0, 90});
    EXPECT_NEAR(static_cast<double>(q.z), -std::sqrt(0.5), 1e-15);
    EXPECT_NEAR(static_cast<double>(q.w), std::sqrt(0.5), 1e-15);
    const Quaternion turned = StoredQuaternion({0, 0, 180.0L + 90.0L});  // w would be negative
    EXPECT_GE(turned.w, 0.0L);
    EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(StoredQuaternion({0, 0, 0}).x)), 0u)
        << "no negative zero to write";
}

}  // namespace
}  // namespace velmora::interop
