/*
 * Computes the poses of fish and pads in closed form and writes them into their transforms. swim
 * and float_pads read the clock once per run and hand it to swim_at and drift_at, which keep no
 * state, so a skipped frame costs nothing and the systems do not depend on each other's order.
 */
#include "client/battle/ponds/motion.h"

#include <algorithm>
#include <cmath>

namespace client::battle::ponds {

namespace {

constexpr float two_pi = 6.2831855f;

engine::Quat turn(engine::Vec3 axis, float angle) { return engine::Quat::from_axis_angle(axis, angle); }

}  // namespace

engine::Transform swim_at(const Swim& f, float t, engine::Vec3 scale) {
    // A tiny circle keeps the pace of a 0.1 m one rather than spinning.
    const float phi = t * f.speed / std::max(f.radius, 0.1f) + f.phase;
    const engine::Vec3 at{f.x + f.radius * std::cos(phi), f.y + 0.03f * std::sin(f.phase + 0.7f * t),
                          f.z + f.radius * std::sin(phi)};
    const float s = f.speed < 0 ? -1.0f : 1.0f;
    // The travel direction is (-sin, cos) times the sign of the speed, and a yaw turns +z toward
    // +x, hence x before z in atan2. At phi = 0 a positive speed gives heading 0, nose to +z.
    const float heading = std::atan2(-s * std::sin(phi), s * std::cos(phi)) + 0.12f * std::sin(9 * t + f.phase);
    return {at, turn({0, 1, 0}, heading), scale};
}

engine::Transform drift_at(const Drift& d, float t) {
    const float a = two_pi * t / 14 + d.phase;
    // x repeats every 14 s but z, at 0.7 of the angle, every 20 s, so the path closes only after
    // 140 s.
    const engine::Vec3 at{d.x + 0.12f * std::cos(a), d.y + 0.008f * std::sin(1.3f * t + d.phase),
                          d.z + 0.12f * std::sin(0.7f * a)};
    // The tilt about z first, the turn about y last.
    const engine::Quat r = turn({0, 1, 0}, d.yaw + 0.25f * std::sin(a / 2)) *
                           turn({1, 0, 0}, 0.02f * std::sin(1.1f * t + d.phase)) *
                           turn({0, 0, 1}, 0.02f * std::cos(1.3f * d.phase + 0.9f * t));
    return {at, r, {1, 1, 1}};
}

void swim(engine::Res<engine::Time> time, engine::Query<const Swim, engine::Transform> fish) {
    const auto t = static_cast<float>(time->elapsed_secs());
    for (auto [f, tf] : fish) {
        // The whole transform is replaced, so the current scale is passed through to survive.
        const engine::Transform next = swim_at(f, t, tf.read().scale);
        tf.set_if_changed(next);
    }
}

void float_pads(engine::Res<engine::Time> time, engine::Query<const Drift, engine::Transform> pads) {
    const auto t = static_cast<float>(time->elapsed_secs());
    for (auto [d, tf] : pads) tf.set_if_changed(drift_at(d, t));
}

}  // namespace client::battle::ponds
