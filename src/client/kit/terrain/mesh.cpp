/*
 * Turns a grid of heights into vertices, normals and triangles, and separately evaluates the
 * ground-shake displacement for one point and time. Neither function keeps state: the mesh is the
 * ground at rest, and the wave depends on its arguments alone.
 */
#include "client/kit/terrain/mesh.h"

#include <algorithm>
#include <cmath>

namespace client::kit::terrain {

::render::Mesh mesh(const Heightfield& h) {
    ::render::Mesh m;
    // A height count that disagrees with columns × rows would be read out of bounds below, so it
    // gives an empty mesh, as an empty grid does.
    if (h.columns == 0 || h.rows == 0 || h.heights.size() != h.columns * h.rows) return m;
    const std::size_t last_c = h.columns - 1;
    const std::size_t last_r = h.rows - 1;
    // One sample along an axis has no spacing; its slope is then flat.
    const float sx = last_c > 0 ? h.size_m[0] / static_cast<float>(last_c) : 0.0f;
    const float sz = last_r > 0 ? h.size_m[1] / static_cast<float>(last_r) : 0.0f;
    m.positions.resize(h.heights.size());
    m.normals.resize(h.heights.size());
    const float* hs = h.heights.data();
    const float ix = sx > 0.0f ? 1.0f / (2.0f * sx) : 0.0f;
    const float iz = sz > 0.0f ? 1.0f / (2.0f * sz) : 0.0f;
    for (std::size_t r = 0; r < h.rows; ++r) {
        const float* row = hs + r * h.columns;
        // At the border the difference spans one cell but is still divided
        // by two spacings.
        const float* up = hs + std::min(r + 1, last_r) * h.columns;
        const float* down = hs + (r > 0 ? r - 1 : 0) * h.columns;
        const float z = static_cast<float>(r) * sz;
        for (std::size_t c = 0; c < h.columns; ++c) {
            const std::size_t i = r * h.columns + c;
            m.positions[i] = {-static_cast<float>(c) * sx, row[c], z};
            // x runs against the columns, so a height rising with c already gives the normal's x
            // its right sign, while z needs the minus. With 1 m spacing and neighbours at 0 and 2,
            // nx = 2 × 0.5 = 1: the normal leans 45° towards +x.
            const float nx = (row[std::min(c + 1, last_c)] - row[c > 0 ? c - 1 : 0]) * ix;
            const float nz = -(up[c] - down[c]) * iz;
            const float inv = 1.0f / std::sqrt(nx * nx + 1.0f + nz * nz);
            m.normals[i] = {nx * inv, inv, nz * inv};
        }
    }
    if (last_c == 0 || last_r == 0) return m;
    m.indices.resize(last_c * last_r * 6);
    std::uint32_t* out = m.indices.data();
    const auto cols = static_cast<std::uint32_t>(h.columns);
    for (std::size_t r = 0; r < last_r; ++r) {
        for (std::size_t c = 0; c < last_c; ++c) {
            const auto i = static_cast<std::uint32_t>(r * h.columns + c);
            // With x mirrored, this order winds counter-clockwise seen from above. With 3 columns
            // the first cell gives 0, 1, 3 and 1, 4, 3.
            out[0] = i;
            out[1] = i + 1;
            out[2] = i + cols;
            out[3] = i + 1;
            out[4] = i + cols + 1;
            out[5] = i + cols;
            out += 6;
        }
    }
    return m;
}

float heave(const Tremor& t, float time, float x, float z) {
    const float since = time - t.centre[3];
    const float length = t.wave[2];
    // Written as negations so that a NaN here also yields 0. Past this line the duration and
    // radius are above zero, which the divisions below need.
    if (!(since > 0.0f) || !(since < length) || !(t.centre[2] > 0.0f)) return 0.0f;
    const float reach = std::hypot(x - t.centre[0], z - t.centre[1]);
    const float lo = 0.6f * t.centre[2];
    const float hi = t.centre[2];
    const float k = std::clamp((reach - lo) / (hi - lo), 0.0f, 1.0f);
    const float edge = 1.0f - k * k * (3.0f - 2.0f * k);
    const float envelope = std::sin(3.14159265f * since / length);
    // The phase falls with time, so crests travel outward. The two sines can add up to 1.45, so an
    // amplitude of 0.25 m allows a lift of about 0.36 m.
    const float rolling = std::sin(reach * t.wave[0] - since * t.wave[1]) +
                          0.45f * std::sin(reach * t.wave[0] * 2.3f + x * 0.7f - since * t.wave[1] * 1.6f);
    return rolling * t.wave[3] * envelope * envelope * edge;
}

}  // namespace client::kit::terrain
