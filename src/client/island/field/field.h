// The hold field: while a hero avatar is held at a level's centre, a ring
// of warm shimmering light with rising sparks stands round that centre. It
// grows in within 0.4 s of the first hold there and fades within 0.625 s
// of the last; one field serves a level however many avatars it holds.
#pragma once

#include <cstdint>
#include <map>

#include "client/battle/particles/kit.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/veil/veil.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::island::field {

struct Field {
    engine::Handle<veil::VeilMaterial> material;
    std::uint32_t level = 0;
    float strength = 0;  // 0..1, also the veil's strength
    bool held = false;   // a hold at `level` was seen this frame
    bool operator==(const Field&) const = default;
};

inline constexpr float wall_height = 2.4f;
inline constexpr float grow_per_s = 2.5f;
inline constexpr float fade_per_s = 1.6f;

// Level → the longest hold there still to run, in seconds; holds that end
// at or before the render time do not count.
std::map<std::uint32_t, double> holds(const battle::scene::Scene& scene, std::uint32_t tick_rate);
// The field's next strength.
float next_strength(float strength, bool held, float dt);
// The foot of level L's wall: its centre, 0.5 m up.
engine::Vec3 base_of(const config::Game& game, std::uint32_t level);

void raise(engine::Commands commands, engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::OptRes<battle::particles::Kit> kit, engine::Res<engine::Time> time,
           engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<veil::VeilMaterial>> materials,
           engine::Query<engine::Entity, Field> fields);

}  // namespace client::island::field
