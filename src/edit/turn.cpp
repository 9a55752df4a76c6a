/*
 * Computes in long double and narrows to float once per component, so that intermediate steps add
 * no single-precision rounding to a shifted or turned placement.
 */
#include "edit/turn.h"

#include <cmath>
#include <numbers>

namespace velmora::edit {

std::array<float, 3> Shifted(const std::array<float, 3>& position, const std::array<long double, 3>& by) {
    std::array<float, 3> moved{};
    for (std::size_t i = 0; i < 3; ++i) moved[i] = static_cast<float>(static_cast<long double>(position[i]) + by[i]);
    return moved;
}

// Height is kept, as the axis is vertical. A half turn takes x = 2 about centre x = 1 to 1 + (1 *
// -1) = 0, and the stored rotation (0, 0, 0, 1) to about (0, 0, -1, 0).
Placement TurnedAbout(const Placement& placement, const std::array<long double, 2>& centre, long double degrees) {
    const long double radians = degrees * (std::numbers::pi_v<long double> / 180.0L);
    const long double cos_a = std::cos(radians);
    const long double sin_a = std::sin(radians);
    const long double dx = static_cast<long double>(placement.position[0]) - centre[0];
    const long double dy = static_cast<long double>(placement.position[1]) - centre[1];
    Placement turned;
    turned.position = {static_cast<float>(centre[0] + (dx * cos_a - dy * sin_a)),
                       static_cast<float>(centre[1] + (dx * sin_a + dy * cos_a)),
                       placement.position[2]};
    // q * conj(r), with r = (0, 0, sin a/2, cos a/2).
    const long double c = std::cos(radians / 2.0L);
    // Half angles serve the quaternion, while the position above uses the full angle.
    const long double s = std::sin(radians / 2.0L);
    const long double x = placement.rotation[0], y = placement.rotation[1];
    const long double z = placement.rotation[2], w = placement.rotation[3];
    turned.rotation = {static_cast<float>(x * c - y * s), static_cast<float>(x * s + y * c),
                       static_cast<float>(z * c - w * s), static_cast<float>(w * c + z * s)};
    return turned;
}

}  // namespace velmora::edit
