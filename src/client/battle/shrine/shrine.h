// The shrine at the map centre, the spot that gives experience to whoever
// holds it: two nested translucent beams rising 70 m, a teal light 3.5 m
// over the ground, and the five crystals of the plaza's dais. While a large
// unit stands on the dais the crystals sink into the ground and the glow
// dies; the beams and the light pulse faster and brighter the more
// experience the centre gives.
//
//   if (auto c = shrine::dais_crystal(name, tf, centre)) entity.insert(*c);
#pragma once

#include <optional>
#include <string_view>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/live/live.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/color.h"
#include "render/components.h"
#include "render/mesh.h"

namespace client::battle::shrine {

// The shrine's colour, sRGB.
inline constexpr float colour_srgb[3] = {0.2f, 0.85f, 0.8f};
inline constexpr float light_lumens = 350000.0f;
inline constexpr float light_range_m = 24.0f;
inline constexpr float beam_height_m = 70.0f;
// Large units on the dais sink the crystals.
inline constexpr float dais_reach_m = 4.5f;
inline constexpr float large_radius_m = 1.2f;
inline constexpr float sink_rate = 1.2f;  // per second of game time

// The sink level, 0 (crystals up, full glow) to 1 (down, no glow). It lives
// for the whole run; a new match starts from where the last one left it.
struct Sunk {
    float level = 0;
    friend bool operator==(const Sunk&, const Sunk&) = default;
};

// A dais crystal and its pose at sink level 0.
struct DaisCrystal {
    engine::Transform rest;
    friend bool operator==(const DaisCrystal&, const DaisCrystal&) = default;
};

// On each beam: its own material and its values at full glow.
struct Glow {
    engine::Handle<live::LiveMaterial> material;
    float strength = 0;  // emissive multiplier
    float alpha = 0;     // base-colour alpha
};

// Marks the shrine's point light.
struct ShrineLight {
    friend bool operator==(const ShrineLight&, const ShrineLight&) = default;
};

// The map centre in view coordinates (height 0).
engine::Vec3 centre(const config::Game& game, const view::ViewRotation& rotation);

// A beam's material at full glow with base alpha `alpha`.
live::LiveMaterial beam_material(float alpha);

// Spawns the two beams (outer, then inner) and then the light.
void spawn(engine::Commands& commands, const config::Game& game, const view::ViewRotation& rotation,
           engine::Assets<::render::Mesh>& meshes, engine::Assets<live::LiveMaterial>& materials);

// A `DaisCrystal` resting at `transform` when the name begins "Crystal" and
// the piece stands within 3 m of the centre (horizontally, inclusive).
std::optional<DaisCrystal> dais_crystal(std::string_view model, const engine::Transform& transform,
                                        engine::Vec3 centre);

// The crystal's pose at sink level `s`: lowered by up to 2.6 m and shrunk to
// 40 % along a smoothstep of the level.
engine::Transform sunk_place(const engine::Transform& rest, float s);

// Whether a large unit stands on the dais of the scene.
bool occupied(const scene::Scene& scene, const config::Game& game);
// The level one frame of `dt` seconds later, moving toward `target` at the
// sink rate without overshooting.
float step(float level, float target, float dt);
// The glow factor of the beams and the light at real time `t` seconds, for
// sink level `s` and the centre's experience rate `rate` per second.
float pulse_factor(float s, float rate, float t);

void guard(engine::Res<engine::Time> time, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
           engine::ResMut<Sunk> sunk, engine::Query<const DaisCrystal, engine::Transform> crystals);
void pulse(engine::Res<engine::Time> time, engine::Res<Sunk> sunk, engine::Res<scene::Scene> scene,
           engine::Query<const Glow> glows, engine::OptResMut<engine::Assets<live::LiveMaterial>> materials,
           engine::Query<const ShrineLight, ::render::PointLight> lights);

}  // namespace client::battle::shrine
