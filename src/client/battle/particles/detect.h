// Hits, noticed without hit events: a unit whose hit points dropped since
// the last frame was struck, and throws sparks coloured by what it is (red
// on bare flesh, yellow on good armour, pale on bone, brown on wood, grey on
// stone). The same pass keeps where every unit and building was last seen,
// for the bursts of deaths and falls, and shows a blue wisp when a freshly
// spawned unit appears and walks off.
#pragma once

#include "client/battle/particles/pools.h"
#include "client/battle/scene/scene.h"
#include "client/battle/trails/strikes.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

#include <array>
#include <cstdint>
#include <vector>

namespace client::battle::particles {

// What a hit strikes, for the colour of its sparks.
enum class SparkClass : std::uint8_t { Plain, Armoured, Bone, Splinter, Stone };

// The spark colour of a class at an armour upgrade level.
std::array<float, 4> spark_tint(SparkClass cls, std::uint32_t armour);

// The class of a unit kind; a kind without a definition is plain.
SparkClass spark_class(const data::model::unit::UnitDef* def);

// One hit noticed in a frame.
struct Hit {
    bool melee = false;
    sim::ids::UnitId striker;
    std::array<float, 2> position{};  // match coordinates
    bool targeted = false;            // a projectile in flight is aimed at it
    std::array<float, 4> colour{};
    friend bool operator==(const Hit&, const Hit&) = default;
};

// At most this many sparks a frame, so a large melee cannot use up the
// spark pool within one frame.
inline constexpr std::size_t sparks_per_frame = 24;

// One frame of the trackers: the bursts to fire (the due wisps, then the
// sparks of the first 24 hits) and the strikers for swing ribbons appended
// to `strikes`.
std::vector<Firing> notice(const scene::Scene& scene, const config::Game* game, const view::ViewRotation& rotation,
                           Tracker& tracker, trails::Strikes& strikes);

// On entering a match: no striker waits from the last one.
void reset_strikes(engine::ResMut<trails::Strikes> strikes);

void detect(engine::Res<scene::Scene> scene, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation, engine::ResMut<Tracker> tracker,
            engine::ResMut<trails::Strikes> strikes, Emitters emitters);

}  // namespace client::battle::particles
