#pragma once

// The fall of an eliminated seat's realm: the banners round its wonder tip
// over, its vanished buildings stand on as burning ruins, and its standard
// is planted before the wonder of the seat that took its spoils. Only the
// scene, the map and the match events are read; nothing goes to the match.
// Every placement comes from `dissect::spot_roll`, so every client shows
// the same fall.
//
//     hear -> fell -> topple -> standard -> flicker; abandon after the
//     building update; reset on entering the match.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "client/config/game.h"
#include "client/kit/components.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/components.h"

namespace client::battle::particles {
struct Kit;
}

namespace client::battle::conquest {

struct Conquests {
    std::vector<std::uint8_t> felled;                               // seats whose banners were felled, in order
    std::map<std::uint8_t, std::optional<std::uint8_t>> victors;    // every eliminated seat, with its spoils' taker
    std::map<std::uint8_t, std::uint8_t> planted;                   // fallen seat -> the conqueror it stands before
};

// On a banner prop that is falling or has fallen.
struct Felling {
    engine::Quat rest;   // its rotation when the fall began
    float start = 0;     // clock seconds the fall starts
    engine::Vec3 axis;   // unit, horizontal
    friend bool operator==(const Felling&, const Felling&) = default;
};

// On a building whose ruin dressing has been made.
struct Abandoned {
    friend bool operator==(const Abandoned&, const Abandoned&) = default;
};

// On a ruin's fire light.
struct Blaze {
    float phase = 0;  // in [0, 10)
    friend bool operator==(const Blaze&, const Blaze&) = default;
};

inline constexpr float fire_lumens = 420000.0f;
inline constexpr float fire_range_m = 16.0f;

// Whether the scene's frame lists the seat as no longer in the match; a
// seat without an entry, or a scene without a frame, has not fallen.
bool fallen(const scene::Scene& scene, std::uint8_t seat);

// The sideways offset of a victor's standard when it already has `k`
// standing: (k - 1) × 2.6 m, so the first stands at -2.6 m.
float standard_offset(std::size_t k);

// The rotation of a banner `f` of the way through its fall (f clamped to
// [0, 1]): 1.45 f² radians about the axis, after the rest rotation.
engine::Quat fall_rotation(const Felling& felling, float now);

// The axis a banner at `p` falls about, and when it starts.
Felling felling_of(engine::Vec3 p, engine::Quat rest, float now);

// The fire light's intensity at time t.
float flicker_intensity(float phase, float t);

// The height of a ruin's fire above a building of that kind.
float fire_height(std::uint8_t kind);

// --- systems

void hear(engine::MessageReader<net::GameEvent> events, engine::ResMut<Conquests> conquests);

void fell(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
          engine::Res<engine::Time> time, engine::ResMut<Conquests> conquests,
          engine::Query<engine::Entity, const kit::KitProp, const engine::GlobalTransform, const engine::Transform,
                        engine::Without<Felling>>
              banners);

void topple(engine::Res<engine::Time> time, engine::Query<const Felling, engine::Transform> falling);

void standard(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
              engine::Res<view::ViewRotation> rotation, engine::OptRes<land::Land> land,
              engine::ResMut<Conquests> conquests);

void flicker(engine::Res<engine::Time> time, engine::Query<const Blaze, ::render::PointLight> lights);

void abandon(engine::Commands commands, engine::Res<scene::Scene> scene, engine::OptRes<particles::Kit> kit,
             engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                           engine::Without<Abandoned>>
                 buildings);

// On entering a match.
void reset(engine::ResMut<Conquests> conquests);

}  // namespace client::battle::conquest
