// Overloaded spawn pillars: a pillar that has fallen is overloaded until it
// is raised again, and while it lies no seat holds it. Each such pillar
// crackles: a glow and a smoke plume sit on it, lightning arcs jump from its
// top to points on the ground around it at short irregular intervals, and
// the pillar's own glow (its column's light and effect) is hidden. The arcs
// depend only on the pillar id and how many it threw, so every client sees
// the same sequence.
//
//   const auto arc = overload::arc_of(pillar_id, count);  // angle, radius, pause
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "client/battle/bolts/bolts.h"
#include "client/battle/particles/kit.h"
#include "client/battle/scene/scene.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::battle::overload {

// The entity carrying a pillar's glow and smoke, 3.4 m over its point.
struct Overloaded {
    std::uint32_t pillar = 0;
};

struct Pace {
    float next = 0;          // engine seconds of the next arc
    std::uint32_t count = 0;  // arcs so far
};

// Per pillar id; emptied when a match begins.
struct Arcs {
    std::unordered_map<std::uint32_t, Pace> pillars;
};

// On a pillar column's light and effect: hidden while an overloaded pillar
// lies within 0.8 m of `at` (match metres).
struct PillarGlow {
    sim::Vec2 at;
};

struct Pillar {
    std::uint32_t id = 0;
    sim::Vec2 at;  // match metres
    bool operator==(const Pillar&) const = default;
};

// The overloaded pillars of the scene in ascending id: fallen spawn pillars.
std::vector<Pillar> overloaded(const scene::Scene& scene);

// One arc of pillar p after c arcs: its direction (radians), its length on
// the ground (0.72 to 1.8 m) and the pause before the next (0.18 to 0.55 s).
struct Arc {
    float angle = 0, radius = 0, pause = 0;
};
Arc arc_of(std::uint32_t pillar, std::uint32_t count);
// The hash behind it: [0, 1) from a 32-bit word.
float unit(std::uint32_t x);

inline constexpr float glow_reach_m = 0.8f;
inline constexpr float top_m = 3.4f;

void crackle(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
             engine::Res<engine::Time> time, engine::OptRes<particles::Kit> kit,
             engine::OptRes<bolts::BoltLook> bolt_look, engine::ResMut<engine::Assets<::render::Mesh>> meshes,
             engine::ResMut<Arcs> arcs, engine::Query<engine::Entity, const Overloaded> marked,
             engine::Query<const PillarGlow, engine::Visibility> glows);
void reset(engine::ResMut<Arcs> arcs);

}  // namespace client::battle::overload
