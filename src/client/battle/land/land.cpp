#include "client/battle/land/land.h"

#include <algorithm>
#include <cmath>

namespace client::battle::land {

Land Land::flat(float origin_x, float origin_z, std::size_t width, std::size_t depth, float level) {
    Land l;
    l.origin_x = origin_x;
    l.origin_z = origin_z;
    l.height.width = width;
    l.height.depth = depth;
    l.height.heights.assign(width * depth, level);
    return l;
}

float Land::bilinear(const Grid& grid, float x, float z) const {
    if (grid.width == 0 || grid.depth == 0 || grid.heights.size() < grid.width * grid.depth) return 0.0f;
    auto axis = [](float v, std::size_t n, std::size_t& i0, float& f) {
        const float top = static_cast<float>(n - 1);
        // NaN and out-of-range positions land on the edge.
        const float c = std::fmax(0.0f, std::fmin(v, top));
        const float fl = std::floor(c);
        i0 = static_cast<std::size_t>(fl);
        if (i0 >= n - 1) {
            i0 = n - 1;
            f = 0;
        } else {
            f = c - fl;
        }
    };
    std::size_t ix, iz;
    float fx, fz;
    axis((x - origin_x) / cell, grid.width, ix, fx);
    axis((z - origin_z) / cell, grid.depth, iz, fz);
    const std::size_t ix1 = std::min(ix + 1, grid.width - 1), iz1 = std::min(iz + 1, grid.depth - 1);
    auto at = [&](std::size_t i, std::size_t k) { return grid.heights[k * grid.width + i]; };
    const float a = at(ix, iz) + (at(ix1, iz) - at(ix, iz)) * fx;
    const float b = at(ix, iz1) + (at(ix1, iz1) - at(ix, iz1)) * fx;
    return a + (b - a) * fz;
}

float Land::ground(float x, float z) const { return std::fmax(bilinear(height, x, z), lowest); }

}  // namespace client::battle::land
