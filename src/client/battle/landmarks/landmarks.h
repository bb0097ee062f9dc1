// The plain battlefield's landmarks, made of art-library props: the two
// shops of every base, team-coloured banners at the wonder and the gate,
// lamp posts with warm flickering lights, a campfire with its light in
// every den's clearing and a large crystal floating and turning over the
// map centre. Placed once by the dressing; `animate` hovers the crystal and
// flickers the lights on the game clock, from the clock alone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/art/art.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "render/components.h"

namespace client::battle::landmarks {

// A prop that hovers about its resting translation.
struct Hover {
    engine::Vec3 base;
    friend bool operator==(const Hover&, const Hover&) = default;
};

// A light that flickers about its resting intensity (lumens); `phase`
// keeps neighbours out of step.
struct Flicker {
    float base = 0;
    float phase = 0;
    friend bool operator==(const Flicker&, const Flicker&) = default;
};

// The props the landmarks place, each skipped with its group while its
// model is not loaded.
const std::vector<std::string>& prop_names();

// The lamps' and the campfires' lights (sRGB colour, lumens, metres).
inline constexpr float lamp_lumens = 60000.0f, lamp_range_m = 11.0f, lamp_height_m = 3.0f;
inline constexpr float fire_lumens = 120000.0f, fire_range_m = 13.0f, fire_height_m = 1.2f;
inline constexpr float crystal_height_m = 6.5f, crystal_scale = 2.2f;

// The hover's translation and turn, and a light's intensity, at t seconds.
engine::Vec3 hover_at(const Hover& hover, float t);
engine::Quat hover_turn(float t);
float flicker_at(const Flicker& flicker, float t);

void spawn(engine::Commands& commands, const art::Art& art, const art::GltfStore& gltfs, const config::Game& game,
           const view::ViewRotation& rotation, std::uint8_t local_seat);

// Every frame in the match.
void animate(engine::Res<engine::Time> time, engine::Query<const Hover, engine::Transform> hovering,
             engine::Query<const Flicker, ::render::PointLight> lights);

}  // namespace client::battle::landmarks
