/*
 * Works out how a gate's surroundings lie in its own frame and swings its leaves. `tower_sides`
 * and `mirror_sign` serve the building of a gate, both through `local_offset`. `doors` runs on the
 * finished leaves: it asks `leaf_target` for 0 or 1, moves `open` toward it at a limited rate and
 * derives the rotation from `open`, which is the only state kept between runs.
 */
#include <cmath>

#include "client/battle/fade/marks.h"
#include "client/battle/structures/gate.h"
#include "client/battle/structures/look.h"

namespace client::battle::structures {

namespace {

constexpr float near_m = 4.5f;
constexpr float approach_m = 11.0f;
// A full swing takes 1 / 0.8 = 1.25 seconds.
constexpr float swing_per_s = 0.8f;
constexpr float swing_rad = 1.35f;
constexpr float settled = 0.0001f;

// The conjugate, which is the inverse only for a quaternion of unit length.
engine::Quat inverse(engine::Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// The vector from the gate to a match point, in the gate's own frame.
engine::Vec3 local_offset(const view::ViewRotation& rotation, const protocol::frame::StructureView& gate,
                          engine::Quat turn, sim::Vec2 point) {
    const engine::Vec3 d = rotation.to_world(point) - place_of(rotation, gate);
    return inverse(turn).rotate(d);
}

}  // namespace

std::array<GateSide, 2> tower_sides(const sim::world::World& world, const view::ViewRotation& rotation,
                                    const protocol::frame::StructureView& gate, std::uint8_t fallen,
                                    engine::Quat turn) {
    std::array<GateSide, 2> out{GateSide{0, -1.0f, false}, GateSide{1, 1.0f, false}};
    const sim::map::Base* base = base_of(world, gate.owner);
    if (base == nullptr) return out;
    for (std::size_t i = 0; i < 2; ++i) {
        const engine::Vec3 local = local_offset(rotation, gate, turn, base->gate_towers[i]);
        // Bit i belongs to gate-tower point i, whichever side it is on: `fallen` 2 means point 1
        // has fallen. A point exactly on the centre line counts as right.
        out[i] = GateSide{i, local.x < 0.0f ? -1.0f : 1.0f, ((fallen >> i) & 1u) != 0};
    }
    return out;
}

float mirror_sign(const sim::world::World& world, const view::ViewRotation& rotation,
                  const protocol::frame::StructureView& gate, engine::Quat turn) {
    const sim::map::Base* base = base_of(world, gate.owner);
    const sim::Vec2 wonder = base ? base->wonder : world.map().centre;
    return local_offset(rotation, gate, turn, wonder).z >= 0.0f ? 1.0f : -1.0f;
}

float leaf_target(const scene::Scene& scene, const GateLeaf& leaf) {
    for (const scene::SceneUnit& u : scene.units) {
        if (u.view.owner.seat != leaf.seat) continue;
        const sim::Vec2 to_gate = leaf.point - u.pos;
        const float d = std::sqrt(to_gate.x * to_gate.x + to_gate.y * to_gate.y);
        if (d <= near_m) return 1.0f;
        // A positive dot product means the step brings the unit nearer. One that has passed
        // through gets a negative value, so beyond 4.5 m it no longer holds the gate open.
        if (d <= approach_m && u.moving && to_gate.x * u.step.x + to_gate.y * u.step.y > 0.0f) return 1.0f;
    }
    return 0.0f;
}

void doors(engine::Commands commands, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
           engine::Query<engine::Entity, GateLeaf, engine::Transform> leaves) {
    const float step = swing_per_s * static_cast<float>(time->delta_secs());
    for (auto [entity, leaf, tf] : leaves) {
        const GateLeaf& now = leaf.read();
        const float target = leaf_target(*scene, now);
        const float was = now.open;
        // Limits the change to one step either way without overshooting: at 0.1 s a step is 0.08,
        // so 0.5 becomes 0.58 and 0.96 becomes exactly 1.
        const float open = was + std::fmax(-step, std::fmin(target - was, step));
        // True only in the frame of arrival, since a leaf already at rest fails the first test;
        // the box is not measured again every frame.
        if (std::fabs(was - target) > settled && std::fabs(open - target) <= settled)
            commands.entity(entity).remove<fade::Bulk>();
        if (open != was) leaf.get().open = open;
        // Replaces the leaf's whole rotation, so a leaf must be spawned unturned and leave the
        // gate's own turn to its root.
        const engine::Quat turn = about_up(open * now.sign * swing_rad);
        if (!(tf.read().rotation == turn)) tf.get().rotation = turn;
    }
}

}  // namespace client::battle::structures
