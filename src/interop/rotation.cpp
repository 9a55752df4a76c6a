/*
 * Converts an instance's rotation between the stored quaternion, a 3x3 matrix and ZXY Euler
 * degrees. StoredRotation picks between a pure heading and the whole quaternion, and ZxyDegrees
 * reads the angles off the matrix it returns; StoredQuaternion goes back from angles to a
 * quaternion without a matrix. The functions share no state, but they agree with each other only
 * while the conjugation and the Z, X, Y order stay the same in each.
 */
#include "rotation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::interop {

namespace {

constexpr long double kPi = std::numbers::pi_v<long double>;
constexpr long double kDegree = kPi / 180.0L;

// Past this |sin(rx)| the cosine is below 1.5e-6: ry is taken as 0 and
// the error that leaves is of that size, while the general formulas keep
// their error of about 1e-19 / cos(rx) well below it.
constexpr long double kPoleSine = 1.0L - 1e-12L;

Quaternion Normalised(const Quaternion& q) noexcept {
    const long double length = Length(q);
    // The negated test also catches a NaN length. Zero and non-finite quaternions come back
    // unchanged instead of being divided.
    if (!(length > 0.0L) || !std::isfinite(length)) return q;
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

Matrix HeadingMatrix(long double radians) noexcept {
    const long double c = std::cos(radians);
    const long double s = std::sin(radians);
    return {{{c, -s, 0.0L}, {s, c, 0.0L}, {0.0L, 0.0L, 1.0L}}};
}

}  // namespace

long double Length(const Quaternion& q) noexcept {
    return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
}

bool DrawsHeadingOnly(const Quaternion& stored, std::uint32_t interior) noexcept {
    const long double limit = kHeadingOnlyLimit;
    if (std::fabs(stored.x) > limit || std::fabs(stored.y) > limit) return false;
    // The flag alone is not enough: (0.04, 0, z, w) with 512 set is still heading only, because y
    // is zero.
    return !((interior & kFullRotationFlag) != 0 && stored.x != 0.0L && stored.y != 0.0L);
}

Matrix QuaternionMatrix(const Quaternion& p) noexcept {
    const long double x = p.x, y = p.y, z = p.z, w = p.w;
    return {{{1.0L - 2.0L * (y * y + z * z), 2.0L * (x * y - z * w), 2.0L * (x * z + y * w)},
             {2.0L * (x * y + z * w), 1.0L - 2.0L * (x * x + z * z), 2.0L * (y * z - x * w)},
             {2.0L * (x * z - y * w), 2.0L * (y * z + x * w), 1.0L - 2.0L * (x * x + y * y)}}};
}

Matrix StoredRotation(const Quaternion& stored, std::uint32_t interior, RotationRule rule) noexcept {
    const Quaternion q = Normalised(stored);
    if (rule == RotationRule::AsDrawn && DrawsHeadingOnly(stored, interior)) {
        // Rounding can leave w just above 1, where acos would give NaN. A zero quaternion gets
        // here undivided, so w = 0 gives -2 * acos(0), a heading of -180 degrees.
        const long double w = std::clamp(q.w, -1.0L, 1.0L);
        return HeadingMatrix((stored.z < 0.0L ? 2.0L : -2.0L) * std::acos(w));
    }
    return QuaternionMatrix({-q.x, -q.y, -q.z, q.w});
}

Matrix ZxyMatrix(const Degrees& angles) noexcept {
    const long double cx = std::cos(angles.x * kDegree), sx = std::sin(angles.x * kDegree);
    const long double cy = std::cos(angles.y * kDegree), sy = std::sin(angles.y * kDegree);
    const long double cz = std::cos(angles.z * kDegree), sz = std::sin(angles.z * kDegree);
    return {{{cz * cy - sz * sx * sy, -sz * cx, cz * sy + sz * sx * cy},
             {sz * cy + cz * sx * sy, cz * cx, sz * sy - cz * sx * cy},
             {-cx * sy, sx, cx * cy}}};
}

long double WrapDegrees(long double degrees) noexcept {
    if (!std::isfinite(degrees)) return 0.0L;
    degrees = std::fmod(degrees, 360.0L);
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -540 leaves -180, which becomes 180.
    if (degrees > 180.0L) degrees -= 360.0L;
    if (degrees <= -180.0L) degrees += 360.0L;
    return degrees == 0.0L ? 0.0L : degrees;  // no negative zero
}

Degrees ZxyDegrees(const Matrix& m) noexcept {
    // ZxyMatrix puts sin(rx) in this entry; rounding may push it just past 1, outside the domain
    // of asin.
    const long double s = std::clamp(m[2][1], -1.0L, 1.0L);
    Degrees angles;
    angles.x = std::asin(s) / kDegree;
    if (std::fabs(s) < kPoleSine) {
        angles.y = std::atan2(-m[2][0], m[2][2]) / kDegree;
        angles.z = std::atan2(-m[0][1], m[1][1]) / kDegree;
    } else {
        angles.y = 0.0L;
        // With cos(rx) = 0 these entries hold the sine and cosine of rz + ry (rz - ry at -90), so
        // (90, 30, 40) comes back as (90, 0, 70).
        angles.z = std::atan2(m[1][0], m[0][0]) / kDegree;
    }
    angles.x = WrapDegrees(angles.x);
    angles.y = WrapDegrees(angles.y);
    angles.z = WrapDegrees(angles.z);
    return angles;
}

Quaternion StoredQuaternion(const Degrees& angles) noexcept {
    const long double hx = angles.x * kDegree / 2.0L, hy = angles.y * kDegree / 2.0L,
                      hz = angles.z * kDegree / 2.0L;
    const long double cx = std::cos(hx), sx = std::sin(hx);
    const long double cy = std::cos(hy), sy = std::sin(hy);
    const long double cz = std::cos(hz), sz = std::sin(hz);
    // qz * qx * qy, the rotation RZ * RX * RY.
    Quaternion p{cz * sx * cy - sz * cx * sy, cz * cx * sy + sz * sx * cy, sz * cx * cy + cz * sx * sy,
                 cz * cx * cy - sz * sx * sy};
    // p and -p are the same rotation, so the sign is free: rz = 270 gives w = cos(135) < 0 and is
    // flipped.
    if (p.w < 0.0L) p = {-p.x, -p.y, -p.z, -p.w};
    // The file stores the conjugate; "+ 0" leaves no negative zero to write.
    return {-p.x + 0.0L, -p.y + 0.0L, -p.z + 0.0L, p.w + 0.0L};
}

long double MatrixDistance(const Matrix& a, const Matrix& b) noexcept {
    long double most = 0.0L;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) most = std::max(most, std::fabs(a[i][j] - b[i][j]));
    return most;
}

}  // namespace velmora::interop
