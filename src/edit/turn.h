#pragma once

// Moving and turning an instance's placement, in x87 extended precision,
// each result rounded once to the single the file stores.
//
//   Shifted({1, 2, 3}, {10, 0, -0.5})                        -> {11, 2, 2.5}
//   TurnedAbout({{2, 0, 5}, {0, 0, 0, 1}}, {1, 0}, 90)       -> {{1, 1, 5}, {0, 0, -0.70710677, 0.70710677}}
//
// An IPL stores the conjugate of the object's rotation (the game inverts the
// quaternion when it builds the object's matrix), so a turn `r` of the object
// is stored as q * conj(r): turning an unturned object by +90 degrees about
// the vertical stores z = -sin 45, w = cos 45.

#include <array>

namespace velmora::edit {

struct Placement {
    std::array<float, 3> position{};
    std::array<float, 4> rotation{0, 0, 0, 1};  // x, y, z, w as stored
};

std::array<float, 3> Shifted(const std::array<float, 3>& position, const std::array<long double, 3>& by);

// Turns by `degrees` about the vertical axis through (centre x, centre y),
// counterclockwise seen from above (+x towards +y).
Placement TurnedAbout(const Placement& placement, const std::array<long double, 2>& centre, long double degrees);

}  // namespace velmora::edit
