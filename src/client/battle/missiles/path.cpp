/*
 * Computes where a shot is and how it is turned from the fields of its Missile and a share of the
 * flight, keeping no state. progress turns the play head into a share from 0 to 1, path_at turns a
 * share into a world point, and place builds the transform from such points.
 */
#include "client/battle/missiles/missiles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::battle::missiles {

namespace {

constexpr float pi = std::numbers::pi_v<float>;

float length(engine::Vec3 v) { return std::sqrt(engine::dot(v, v)); }

}  // namespace

float arc_of(ShotKind kind) {
    switch (kind) {
        case ShotKind::Arrow: return 2.0f;
        case ShotKind::Bolt: return 0.8f;
        case ShotKind::Stone: return 5.0f;
        case ShotKind::Axe: return 1.4f;
        default: return 0.0f;
    }
}

bool straight(ShotKind kind) { return kind == ShotKind::Orb || kind == ShotKind::Magic; }

engine::Quat turn_from_up(engine::Vec3 v) {
    const float inv = 1.0f / length(v);
    // A zero vector gives an infinite inverse, an infinite one gives zero and NaN stays NaN; none
    // is normal, so one test catches them all.
    if (!std::isnormal(inv)) return engine::Quat::identity();
    const engine::Vec3 d = v * inv;
    // Half-way between +Y and d: the quaternion (1 + y.d, y x d) normalised.
    const float w = 1.0f + d.y;
    if (w < 1e-6f) return {1, 0, 0, 0};  // straight down: half a turn about x
    const float n = std::sqrt(w * w + d.z * d.z + d.x * d.x);
    return {d.z / n, 0, -d.x / n, w / n};
}

engine::Vec3 path_at(const view::ViewRotation& rotation, ShotKind kind, const Missile& m, float q) {
    const sim::Vec2 to{m.aim.x + m.scatter.x, m.aim.y + m.scatter.y};
    const sim::Vec2 ground{m.from.x * (1 - q) + to.x * q, m.from.y * (1 - q) + to.y * q};
    // The sine is 0 at both ends and 1 half-way: an arrow going from 1.2 m to 2 m passes 1.6 + 2 =
    // 3.6 m at q = 0.5.
    const float height = m.start_height + (m.end_height - m.start_height) * q + std::sin(q * pi) * arc_of(kind);
    return rotation.to_world_at(ground, height);
}

engine::Transform place(const view::ViewRotation& rotation, ShotKind kind, const Missile& m, float p, float now) {
    engine::Transform t;
    if (kind == ShotKind::Lightning) {
        const engine::Vec3 s = path_at(rotation, kind, m, 0);
        // The floor of 0.05 keeps a direction at progress 0, where both ends would coincide.
        const engine::Vec3 h = path_at(rotation, kind, m, std::max(p, 0.05f)) - s;
        t.translation = s + h * 0.5f;
        t.rotation = turn_from_up(h);
        t.scale = {1, std::max(length(h), 0.1f), 1};
        return t;
    }
    t.translation = path_at(rotation, kind, m, p);
    if (straight(kind)) return t;
    t.rotation = turn_from_up(path_at(rotation, kind, m, std::min(p + 0.02f, 1.0f)) -
                              path_at(rotation, kind, m, std::max(p - 0.02f, 0.0f)));
    if (kind == ShotKind::Axe) t.rotation = t.rotation * engine::Quat::from_axis_angle({1, 0, 0}, now * 3.0f * 2.0f * pi);
    return t;
}

float progress(const Missile& m, double time) {
    // Compared before subtracting, because the ticks are unsigned and would wrap.
    const double d = m.lands > m.launched ? static_cast<double>(m.lands - m.launched) : 1.0;
    const double p = (time - static_cast<double>(m.launched)) / d;
    return static_cast<float>(std::clamp(p, 0.0, 1.0));
}

// The float next below 1 is 1 - 2^-24, which is under this limit, so only a share that rounded to
// exactly 1 passes.
bool landed_at(float p) { return static_cast<double>(p) >= 1.0 - 0x1p-25; }

}  // namespace client::battle::missiles
