// What the jungle's passes share: the jittered grid walk, the thresholds as
// the single-precision values they are tested with, and a placed prop.
#pragma once

#include <cmath>
#include <cstdint>
#include <string_view>

#include "client/battle/jungle/jungle.h"

namespace client::battle::jungle::detail {

// The base-height thresholds written 0.05 and -0.15.
inline constexpr float dry = 0.050000012f;
inline constexpr float damp = -0.14999998f;

// Every cell of the grid of `spacing` and pass seed `k`, row by row, handed
// to `fn` with its point and its four values.
template <class Fn>
void each(const land::Land& land, float spacing, std::uint32_t k, Fn&& fn) {
    const std::uint32_t n = cells(land, spacing);
    for (std::uint32_t r = 0; r < n; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            Cell cell;
            cell.column = c;
            cell.row = r;
            cell.seed = 7 * k;
            cell.g0 = hash(c, r, 7 * k);
            cell.g1 = hash(c, r, 7 * k + 1);
            cell.x = land.origin_x + spacing * ((cell.g0 - 0.5f) * 0.9f + static_cast<float>(c) + 0.5f);
            cell.z = land.origin_z + spacing * ((cell.g1 - 0.5f) * 0.9f + static_cast<float>(r) + 0.5f);
            fn(cell);
        }
    }
}

// A prop at (x, height, z) turned by `turns` about the vertical, at size s.
inline Prop placed(std::string_view model, float x, float y, float z, float turns, float s) {
    Prop p;
    p.model = std::string(model);
    p.transform.translation = {x, y, z};
    p.transform.rotation = turn(turns);
    p.transform.scale = {s, s, s};
    return p;
}

// How far outside the map square a view point is (negative inside).
inline float outside(float x, float z, float half) { return std::fmax(std::fabs(x) - half, std::fabs(z) - half); }

// The rise of the height over +-0.5 m in x and z.
inline float slope(const land::Land& land, float x, float z) {
    const float dx = land.height_at(x + 0.5f, z) - land.height_at(x - 0.5f, z);
    const float dz = land.height_at(x, z + 0.5f) - land.height_at(x, z - 0.5f);
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace client::battle::jungle::detail
