// The battlefield's render height field: grids of heights on 0.5 m cells
// from the land's origin (view coordinates x, z). The terrain builder makes
// it from the map; until then, and in tests, a flat field stands in.
#pragma once

#include <cstddef>
#include <vector>

namespace client::battle::land {

struct Grid {
    std::size_t width = 0, depth = 0;  // samples along x and z
    std::vector<float> heights;        // row by row along z, width per row
};

struct Land {
    static constexpr float cell = 0.5f;
    static constexpr float lowest = -0.7f;

    float origin_x = 0, origin_z = 0;  // view position of sample (0, 0)
    Grid height;                       // the render height

    // A level field of `width` × `depth` samples at `level`, its first
    // sample at (origin_x, origin_z).
    static Land flat(float origin_x, float origin_z, std::size_t width, std::size_t depth, float level = 0);

    // The grid sampled bilinearly at a view position; coordinates clamped to
    // the grid; 0 for an empty grid. Callers clamp the result themselves.
    float bilinear(const Grid& grid, float x, float z) const;
    // The render height there, never below `lowest`.
    float ground(float x, float z) const;
};

}  // namespace client::battle::land
