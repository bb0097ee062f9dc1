#pragma once

// A base's gate: one building that also shows the gate towers beside it
// and two leaves that swing open for the owner's units. Which sides its
// towers stand on, which way its leaves open, and the system that swings
// them.
//
//     const auto sides = structures::tower_sides(world, rotation, view, grade.fallen, turn);
//     const float m = structures::mirror_sign(world, rotation, view, turn);

#include <array>
#include <cstddef>
#include <cstdint>

#include "client/battle/scene/scene.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "protocol/frame.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace client::battle::structures {

// One gate leaf.
struct GateLeaf {
    sim::Vec2 point;        // the gate's match position, metres
    float sign = 1;         // which way it swings open, +1 or -1
    float open = 0;         // 0 closed to 1 open
    std::uint8_t seat = 0;  // the gate owner's seat
    friend bool operator==(const GateLeaf&, const GateLeaf&) = default;
};

// Where a gate tower stands beside its gate.
struct GateSide {
    std::size_t index = 0;  // the base's gate-tower point
    float side = -1;        // -1 left, +1 right in the gate's own frame
    bool fallen = false;
    bool operator==(const GateSide&) const = default;
};

// The two sides in point order: each gate-tower point's side of the gate
// in its own frame (turned by `turn`), fallen by the bits of `fallen`.
// Without a base for the owner: left for 0, right for 1, neither fallen.
std::array<GateSide, 2> tower_sides(const sim::world::World& world, const view::ViewRotation& rotation,
                                    const protocol::frame::StructureView& gate, std::uint8_t fallen,
                                    engine::Quat turn);

// +1 when the owner's wonder (the map centre without a base) lies on the
// gate's local +z side or on its line, else -1.
float mirror_sign(const sim::world::World& world, const view::ViewRotation& rotation,
                  const protocol::frame::StructureView& gate, engine::Quat turn);

// How far the leaf wants to be open: 1 while a unit of its seat stands
// within 4.5 m of the gate, or walks toward it within 11 m.
float leaf_target(const scene::Scene& scene, const GateLeaf& leaf);

// The system: each leaf moves toward its target at 0.8 a second and turns
// open × sign × 1.35 rad about the vertical; the leaf's sight box is
// measured again once it has come to rest.
void doors(engine::Commands commands, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
           engine::Query<engine::Entity, GateLeaf, engine::Transform> leaves);

}  // namespace client::battle::structures
