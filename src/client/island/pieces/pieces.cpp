/*
 * Builds two meshes by sweeping a fixed outline: the dais turns a profile of radii and heights
 * about the y axis, the bridge carries a cross-section along z and lifts it into an arch. Both
 * hand their facets to Builder::quad, which derives the normal from the corner order, so the
 * direction in which an outline is walked decides which side faces out. Builder::finish then turns
 * the collected arrays into a render::Mesh.
 */
#include "client/island/pieces/pieces.h"

#include <algorithm>
#include <cmath>

namespace client::island::pieces {

namespace {

P3 sub(P3 a, P3 b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 cross(P3 a, P3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

struct Profile {
    float r, y;
};
// Walked from the foot up the outside and in to the axis; the reverse order would turn the normals
// inward. The last radius must stay exactly 0, since dais() tests for it to choose the crown's
// mapping.
constexpr std::array<Profile, 7> dais_profile{{{1.02f, -0.15f},
                                               {1.02f, 0.22f},
                                               {0.96f, 0.30f},
                                               {0.84f, 0.30f},
                                               {0.84f, 0.47f},
                                               {0.78f, 0.55f},
                                               {0.0f, 0.55f}}};

}  // namespace

void Builder::quad(P3 a, P3 b, P3 c, P3 d, Uv ua, Uv ub, Uv uc, Uv ud) {
    // Taken before the corners are appended, so it is the index of a.
    const auto i = static_cast<std::uint32_t>(positions.size());
    const P3 n = cross(sub(b, a), sub(d, a));
    const float inv = 1.0f / std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Corners on one line give a zero cross product and an infinite inv; the normal then becomes
    // zero instead of NaN.
    const P3 unit = (std::isfinite(inv) && inv > 0) ? P3{n[0] * inv, n[1] * inv, n[2] * inv} : P3{0, 0, 0};
    positions.insert(positions.end(), {a, b, c, d});
    normals.insert(normals.end(), {unit, unit, unit, unit});
    uvs.insert(uvs.end(), {ua, ub, uc, ud});
    indices.insert(indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

render::Mesh Builder::finish() && {
    render::Mesh m;
    m.positions.reserve(positions.size());
    for (const auto& p : positions) m.positions.push_back({p[0], p[1], p[2]});
    m.normals.reserve(normals.size());
    for (const auto& n : normals) m.normals.push_back({n[0], n[1], n[2]});
    m.uvs = std::move(uvs);
    m.indices = std::move(indices);
    return m;
}

render::Mesh dais() {
    constexpr int sectors = 48;
    constexpr float tile = 1.2f;
    Builder out;
    float s = 0;
    for (std::size_t k = 0; k + 1 < dais_profile.size(); ++k) {
        const auto [r0, y0] = dais_profile[k];
        const auto [r1, y1] = dais_profile[k + 1];
        // s is the length walked along the profile, so v runs on without a jump: the first band
        // covers 0 to 0.37 m, the second, sqrt(0.06² + 0.08²) = 0.1 m long, 0.37 to 0.47.
        const float s0 = s, s1 = s + std::sqrt((r1 - r0) * (r1 - r0) + (y1 - y0) * (y1 - y0));
        s = s1;
        for (int j = 1; j <= sectors; ++j) {
            const float a0 = static_cast<float>(j - 1) * 6.2831855f / sectors;
            const float a1 = static_cast<float>(j) * 6.2831855f / sectors;
            const P3 A{r0 * std::cos(a0), y0, r0 * std::sin(a0)};
            const P3 B{r1 * std::cos(a0), y1, r1 * std::sin(a0)};
            const P3 C{r1 * std::cos(a1), y1, r1 * std::sin(a1)};
            const P3 D{r0 * std::cos(a1), y0, r0 * std::sin(a1)};
            if (r1 != 0) {
                out.quad(A, B, C, D, {a0 * r0 / tile, s0 / tile}, {a0 * r0 / tile, s1 / tile},
                         {a1 * r0 / tile, s1 / tile}, {a1 * r0 / tile, s0 / tile});
            } else {
                // At the axis B and C coincide, so only the triangle A–C–D has area. Mapping by x
                // and z lays the texture flat across the crown instead of squeezing it towards the
                // centre.
                const auto planar = [](P3 p) { return Uv{p[0] / tile, p[2] / tile}; };
                out.quad(A, B, C, D, planar(A), planar(B), planar(C), planar(D));
            }
        }
    }
    return std::move(out).finish();
}

render::Mesh bridge(float length) {
    constexpr int segments = 18;
    constexpr float tile = 1.6f;
    // The cross-section's corners, walked from the underside's left edge;
    // `h` picks the height: 0 underside, 1 rail top, 2 deck.
    struct Edge {
        float x0, x1;
        int h0, h1;
        float u0, u1;
    };
    // u is the distance walked round the section over the 1.6 m tile: the 1.75 m underside ends at
    // 1.09375, and the 0.54 m outer side adds 0.3375. A changed width or height shifts every later
    // u.
    constexpr std::array<Edge, 8> edges{{{-0.875f, 0.875f, 0, 0, 0.0f, 1.09375f},
                                         {0.875f, 0.875f, 0, 1, 1.09375f, 1.43125f},
                                         {0.875f, 0.705f, 1, 1, 1.43125f, 1.5375f},
                                         {0.705f, 0.705f, 1, 2, 1.5375f, 1.6625f},
                                         {0.705f, -0.705f, 2, 2, 1.6625f, 2.54375f},
                                         {-0.705f, -0.705f, 2, 1, 2.54375f, 2.66875f},
                                         {-0.705f, -0.875f, 1, 1, 2.66875f, 2.775f},
                                         {-0.875f, -0.875f, 1, 0, 2.775f, 3.1125f}}};
    Builder out;
    for (int i = 0; i < segments; ++i) {
        const float z0 = length * static_cast<float>(i) / segments - length / 2;
        const float z1 = length * static_cast<float>(i + 1) / segments - length / 2;
        // The clamp keeps rounding from pushing the ends below height 0. length divides here, so
        // it must not be 0.
        const float t0 = std::clamp(2 * z0 / length, -1.0f, 1.0f), t1 = std::clamp(2 * z1 / length, -1.0f, 1.0f);
        // A parabola: at i = 9, z0 and t0 are 0 and the height is 0.22.
        const float top0 = 0.22f * (1 - t0 * t0), top1 = 0.22f * (1 - t1 * t1);
        const std::array<float, 3> y0{top0 - 0.34f, top0 + 0.2f, top0};
        const std::array<float, 3> y1{top1 - 0.34f, top1 + 0.2f, top1};
        for (const Edge& e : edges) {
            const P3 A{e.x0, y0[e.h0], z0}, B{e.x1, y0[e.h1], z0}, C{e.x1, y1[e.h1], z1}, D{e.x0, y1[e.h0], z1};
            out.quad(A, B, C, D, {e.u0, z0 / tile}, {e.u1, z0 / tile}, {e.u1, z1 / tile}, {e.u0, z1 / tile});
        }
    }
    return std::move(out).finish();
}

}  // namespace client::island::pieces
