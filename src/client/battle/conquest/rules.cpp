// The pure rules of the fall: where a victor's standards stand, how a
// banner falls, how a ruin's fire flickers and how high it burns.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/battle/conquest/conquest.h"
#include "client/battle/dissect/breaking.h"
#include "sim/state/kinds.h"

namespace client::battle::conquest {

namespace {

constexpr float fall_s = 1.3f;
constexpr float fall_angle = 1.45f;
constexpr float fall_spread_s = 0.6f;
constexpr float standard_gap_m = 2.6f;

}  // namespace

float standard_offset(std::size_t k) {
    // In floats: with a count, k - 1 would wrap for the first standard.
    return (static_cast<float>(k) - 1.0f) * standard_gap_m;
}

engine::Quat fall_rotation(const Felling& felling, float now) {
    const float f = std::clamp((now - felling.start) / fall_s, 0.0f, 1.0f);
    return engine::Quat::from_axis_angle(felling.axis, fall_angle * f * f) * felling.rest;
}

Felling felling_of(engine::Vec3 p, engine::Quat rest, float now) {
    const float u = dissect::spot_roll(p);
    const float a = 2.0f * std::numbers::pi_v<float> * u;
    engine::Vec3 axis{std::sin(a), 0.0f, -std::cos(a)};
    const float len = std::sqrt(engine::dot(axis, axis));
    axis = std::isfinite(1.0f / len) && len > 0.0f ? axis * (1.0f / len) : engine::Vec3{1, 0, 0};
    return Felling{rest, now + fall_spread_s * u, axis};
}

float flicker_intensity(float phase, float t) {
    return (0.15f * std::sin(7.3f * t + phase) + 0.75f + 0.1f * std::sin(11.9f * t + 1.7f * phase)) * fire_lumens;
}

float fire_height(std::uint8_t kind) {
    using sim::state::StructureKind;
    switch (static_cast<StructureKind>(kind)) {
        case StructureKind::Tower: return 7.0f;
        case StructureKind::Gate: return 3.5f;
        case StructureKind::Wonder: return 3.0f;
        case StructureKind::Pillar: return 3.0f;
        case StructureKind::GateTower: return 5.0f;
    }
    return 3.0f;
}

}  // namespace client::battle::conquest
