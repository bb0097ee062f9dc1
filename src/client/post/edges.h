// The soft-edges step: pixels across a jump in depth blended with their
// neighbours, so silhouettes read as painted rather than cut.
#pragma once

#include <array>
#include <cstddef>
#include <functional>

namespace client::post::edges {

// settings: (strength, depth threshold, reach as a fraction of the
// picture's height, unused).
struct SoftEdges {
    std::array<float, 4> settings{0, 0.004f, 0.0011f, 0};
    friend bool operator==(const SoftEdges&, const SoftEdges&) = default;
};

// The step's per-pixel maths on the CPU, line for line as edges.mat has
// it. Depths here are as the renderer stores them (reversed: about the near
// plane over the distance, 0 where nothing was drawn), floored at 0.000001
// before any ratio: the ratio of two such depths is the inverse ratio of
// their distances, so the threshold is a relative jump in distance.
using Rgba = std::array<float, 4>;

// 1 minus the renderer's reversed depth: it grows with distance and is
// affine across a plane on the screen, which the occlusion step's pairs
// of samples rely on.
float forward_depth(float reversed);

struct Picture {
    std::size_t width = 0, height = 0;
    // Linear-filtered colour at uv (0 ... 1), edges clamped.
    std::function<Rgba(float u, float v)> colour;
    // Depth at a pixel inside the picture (the step clamps first).
    std::function<float(std::size_t x, std::size_t y)> depth;
};

// How much of the blur a pixel at uv gets (0 ... strength).
float edge_weight(const SoftEdges& s, const Picture& p, float u, float v);
Rgba soften_pixel(const SoftEdges& s, const Picture& p, float u, float v);

}  // namespace client::post::edges
