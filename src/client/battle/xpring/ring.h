// The experience ring round the map's centre zone: a band of drifting teal
// mist on the ground along the zone's edge, a curtain of mist with blinking
// sparks rising at the same edge, two low rims nearer the centre and motes
// floating up from the edge. It lies dim while the local player earns no
// centre experience, lights up (the lamp flickers as it warms) when he
// starts to, and grows brighter the faster it flows. `glow` builds it once
// per battle, as soon as the land and the particle kit exist, and drives
// it, the glyph stones and the crystals every frame after.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "client/battle/land/land.h"
#include "client/battle/particles/kit.h"
#include "client/battle/scene/scene.h"
#include "client/battle/xpring/glyphs.h"
#include "client/battle/xpring/materials.h"
#include "client/battle/xpring/xpring.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/clock.h"
#include "render/mesh.h"
#include "render/particles/components.h"
#include "render/particles/effect.h"

namespace client::battle::xpring {

using Effect = ::render::particles::Effect;

// One veil of the ring, in building order.
struct VeilSpec {
    bool curtain = false;
    float radius = 0, height = 0;  // metres; height for curtains
    float scale = 1, bias = 0;
    Vec4f settings{};  // at creation
};
// The ground band, the outer curtain and the two inner rims of a centre
// zone of radius `r`.
std::vector<VeilSpec> veils_for(float r);

inline constexpr std::size_t columns = 193;
// The ground band round view point (cx, cz): three vertices a column at
// radius - 1.6, radius and radius + 1.6, 5 cm above the ground (never below
// -0.7 m); 579 vertices.
render::Mesh band(const land::Land& land, float cx, float cz, float radius);
// A curtain: a foot 0.23 x height below the ground and a top 0.77 x height
// above it, a column; 386 vertices.
render::Mesh curtain(const land::Land& land, float cx, float cz, float radius, float height);

// The motes rising from the edge of a ring of radius r: 2.2 r a second,
// coloured by the "tint" property, drawn with the "dot" image.
Effect motes(float r);

// The ring's pieces under its root: one child per (mesh, material) in
// order, then the mote emitter at local (x, height, z), always.
void spawn_children(engine::Commands& commands, engine::Entity ring,
                    const std::vector<std::pair<engine::Handle<render::Mesh>, engine::Handle<RingMaterial>>>& pieces,
                    engine::Assets<Effect>& effects, float motes_radius, const engine::Handle<render::Image>& dot,
                    float x, float z, float height);

// The ring round the map centre's zone over the land: its root (removed on
// leaving the battle), the four veils and the motes.
engine::Entity build_ring(engine::Commands& commands, const config::Game& game, const view::ViewRotation& rotation,
                          const land::Land& land, const particles::Kit& kit, engine::Assets<render::Mesh>& meshes,
                          engine::Assets<Effect>& effects, engine::Assets<RingMaterial>& materials);

// The local player's centre experience per second, from the scene (0
// without a frame, and for a rate that is not a number).
float rate_of(const scene::Scene& scene);
// The pool the rates are measured against: at least 0.01.
float pool_of(const data::model::GameData& data);
// The ring's target level: 0 without a rate, else 0.3 up to 0.8 at 0.35 of
// the pool.
float target(float rate, float pool);
// The glyph stones' target: 0 up to 0.7 of the pool, full at the pool.
float glyph_target(float rate, float pool);
// `from` moved toward `to` by at most 0.18 dt up or 0.8 dt down.
float approach(float from, float to, float dt);
// A frame time the steps can take: negative and NaN count as 0.
float frame_dt(double seconds);

void glow(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
          engine::OptRes<::render::ShaderClock> clock, engine::OptRes<land::Land> land,
          engine::OptRes<particles::Kit> kit, engine::Res<Glyphs> glyphs,
          engine::ResMut<engine::Assets<render::Mesh>> meshes, engine::ResMut<engine::Assets<Effect>> effects,
          engine::ResMut<engine::Assets<RingMaterial>> rings, engine::ResMut<engine::Assets<GlyphMaterial>> glyph_assets,
          engine::ResMut<engine::Assets<CrystalMaterial>> crystal_assets, engine::Query<XpRing> ring,
          engine::Query<::render::particles::EffectProperties, engine::With<RingMotes>> motes);

}  // namespace client::battle::xpring
