// Rows of leaning stakes before gates and along verges: each stake jittered
// along and across the row, spun, leaned and sized by a hash of the row's
// seed and its index, so every client builds the same row.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/transform.h"

namespace client::battle::stakes {

// `count` stakes centred on `base` (view coordinates), 0.42 m apart across
// `facing` (a ground direction; (1, 0) when it has no finite length),
// leaning toward it and sunk 0.15 m.
std::vector<engine::Transform> row(engine::Vec3 base, float facing_x, float facing_z, std::size_t count, float seed);

// A stake spun by `yaw` about its upright axis, then tipped by `tilt`
// radians toward `facing` turned by `alpha` on the ground.
engine::Quat lean(float facing_x, float facing_z, float alpha, float tilt, float yaw);

// A hash value in [0, 1) of a seed `a`, an index `i` and a third value `c`.
float roll(float a, std::int64_t i, float c);

}  // namespace client::battle::stakes
