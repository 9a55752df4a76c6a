#pragma once

// The rotation rules, once: the matrix the game draws an instance with, the
// multiplayer mods' Euler angles and the way between them. Everything here
// is in extended precision; a value becomes a single only when it is written.
//
// An inst line stores a quaternion q = (x, y, z, w) whose conjugate is the
// object's rotation. The game builds the matrix from (-x, -y, -z, w) with
// the usual formula, unless |x| <= 0.05 and |y| <= 0.05 (singles), when it
// sets only a heading: (z < 0 ? 2 : -2) * acos(w) about Z. Flag 512 of the
// interior word, with x and y both non-zero, keeps the whole rotation.
//
// MTA and SA-MP/open.mp objects take degrees (rx, ry, rz), the matrix being
// RZ(rz) * RX(rx) * RY(ry), each a right-handed rotation ("ZXY").
//
//   stored (0, 0, -0.70710677, 0.70710677)  -> heading +90 -> (0, 0, 90)
//   stored (-0.70710677, 0, 0, 0.70710677)  -> (90, 0, 0), never NaN
//   stored (0.04, 0, 0, 0.9992)             -> heading only -> (0, 0, -4.58...)
//   ZXY (0, 0, 90)                          -> stored (0, 0, -0.70710678, 0.70710678)

#include <array>
#include <cstdint>

namespace velmora::interop {

// As an inst line stores it (not conjugated).
struct Quaternion {
    long double x = 0, y = 0, z = 0, w = 1;
};

// Row-major; column j is where the object's axis j points.
using Matrix = std::array<std::array<long double, 3>, 3>;

// ZXY Euler angles in degrees, each in (-180, 180] (rx in [-90, 90]).
struct Degrees {
    long double x = 0, y = 0, z = 0;
};

// The game's threshold, as the single it compares with.
inline constexpr float kHeadingOnlyLimit = 0.05f;
// The interior word's bit that keeps a small tilt.
inline constexpr std::uint32_t kFullRotationFlag = 512;

// Which rotation of an inst line: the one the game draws, or the quaternion's own.
enum class RotationRule { AsDrawn, Full };

long double Length(const Quaternion& q) noexcept;

// True when the game sets only a heading for this stored quaternion.
bool DrawsHeadingOnly(const Quaternion& stored, std::uint32_t interior) noexcept;

// The matrix of a quaternion p = (x, y, z, w) itself, by the usual formula
// and without normalising it (the game's SetRotate).
Matrix QuaternionMatrix(const Quaternion& p) noexcept;

// The matrix the instance is drawn with (AsDrawn) or its quaternion's own
// rotation (Full). The heading test is made on the stored values; the
// matrix is built from the quaternion normalised (a zero quaternion as it
// stands), which the game does not do: only a quaternion of length 1 has
// a rotation the mods can take.
Matrix StoredRotation(const Quaternion& stored, std::uint32_t interior, RotationRule rule) noexcept;

// RZ(z) * RX(x) * RY(y) of the angles in degrees.
Matrix ZxyMatrix(const Degrees& angles) noexcept;

// The angles of a rotation matrix. Where cos(rx) vanishes (rx = +-90) only
// rz +- ry is defined: ry is 0 there. Never NaN for a finite matrix.
Degrees ZxyDegrees(const Matrix& m) noexcept;

// The stored quaternion (conjugated, w >= 0) of the angles' rotation.
Quaternion StoredQuaternion(const Degrees& angles) noexcept;

// An angle in degrees brought into (-180, 180].
long double WrapDegrees(long double degrees) noexcept;

// The largest difference between two matrices' entries.
long double MatrixDistance(const Matrix& a, const Matrix& b) noexcept;

}  // namespace velmora::interop
