// The arrow ribbons: each arrow flies along a spiral that starts 2.6 m out
// on the ground, rises to 1.1 m and lands on a 0.35 m circle round the
// centre after turning 0.7 rad. A ribbon is a 2.16 m strip laid backwards
// along that path from its head; the first fifth of it carries the arrow
// head and is wide, the rest is a thin tail.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/marker/marker.h"

namespace client::battle::marker {

namespace {

using engine::Vec3;

constexpr float pi = std::numbers::pi_v<float>;
constexpr int segments = 64;
constexpr float ribbon_length_m = 2.16f;
constexpr float walk_step = 0.002f;
constexpr float tangent_step = 0.004f;
// Centre points sit this far behind the path so that the arrow's tip (not
// its middle) meets the point.
constexpr float setback_m = 0.03375f;
constexpr float half_width_m = 0.45f;

float smooth(float x) { return (3.0f - 2.0f * x) * x * x; }

float length(Vec3 v) { return std::sqrt(engine::dot(v, v)); }
Vec3 normalise(Vec3 v) {
    const float l = length(v);
    return l > 0 ? v * (1.0f / l) : v;
}

Vec3 path(std::uint32_t arrow, float u) {
    const float a = 0.7f * (1.0f - u) + static_cast<float>(arrow) * 2.0f * pi / 3.0f;
    const float r = 2.6f - 2.25f * u;
    const float h = 1.1f * std::sin(pi * u);
    return {r * std::sin(a), h, r * std::cos(a)};
}

Vec3 tangent(std::uint32_t arrow, float u) {
    return normalise(path(arrow, u + tangent_step) - path(arrow, u - tangent_step));
}

}  // namespace

render::Mesh ribbon(std::uint32_t arrow, float head) {
    std::array<Vec3, segments + 1> centre;
    const Vec3 head_tangent = tangent(arrow, head);
    // Walk back from the head in small steps of the parameter, measuring
    // the path, and drop a centre point at each mark along its length. The
    // path's radius shrinks at a constant rate, so every step moves and
    // the walk always ends; the cap only guards against a bad `head`.
    float u = head;
    float walked = 0;
    Vec3 at = path(arrow, u);
    constexpr int max_steps = 100000;
    int steps = 0;
    for (int k = 0; k <= segments; ++k) {
        if (k > 0) {
            const float goal = (static_cast<float>(k) - 0.5f) / segments * ribbon_length_m;
            while (walked < goal && steps < max_steps) {
                u -= walk_step;
                const Vec3 next = path(arrow, u);
                walked += length(next - at);
                at = next;
                ++steps;
            }
        }
        // The head keeps its own direction for the first fifth of the
        // ribbon, then bends to follow the path over the next 30 %.
        const float t = smooth(std::clamp(((static_cast<float>(k) - 0.5f) / segments - 0.2f) / 0.3f, 0.0f, 1.0f));
        const Vec3 dir = normalise(head_tangent * (1.0f - t) + tangent(arrow, u) * t);
        centre[static_cast<std::size_t>(k)] = at - dir * setback_m;
    }

    render::Mesh m;
    m.positions.reserve(2 * (segments + 1));
    m.normals.reserve(2 * (segments + 1));
    m.uvs.reserve(2 * (segments + 1));
    // The ribbon makes a half roll in flight and lies flat once landed.
    const float roll = (1.0f - head) * pi;
    const float cr = std::cos(roll), sr = std::sin(roll);
    for (int k = 0; k <= segments; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        const Vec3 ahead = centre[k == 0 ? 0 : i - 1];
        const Vec3 behind = centre[k == segments ? i : i + 1];
        const Vec3 seg = normalise(ahead - behind);
        const Vec3 flat = normalise(engine::cross(seg, {0, 1, 0}));
        // Rodrigues' turn of `flat` about `seg`; flat is perpendicular to
        // seg, so the along-axis term vanishes.
        const Vec3 side = normalise(flat * cr + engine::cross(seg, flat) * sr);
        const Vec3 normal = normalise(engine::cross(side, seg));
        const float s = static_cast<float>(k) / segments;
        const float w = 1.0f - 0.58f * smooth(std::clamp((s - 0.22f) / 0.06f, 0.0f, 1.0f));
        m.positions.push_back(centre[i] - side * (half_width_m * w));
        m.positions.push_back(centre[i] + side * (half_width_m * w));
        m.normals.push_back(normal);
        m.normals.push_back(normal);
        m.uvs.push_back({0.5f - w / 2, s});
        m.uvs.push_back({0.5f + w / 2, s});
    }
    m.indices.reserve(6 * segments);
    for (std::uint32_t k = 0; k < segments; ++k) {
        const std::uint32_t a = 2 * k, b = a + 1, c = a + 2, d = a + 3;
        m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
    }
    return m;
}

}  // namespace client::battle::marker
