// The battle's burst emitters: on entering a match, a fixed pool of idle
// emitters per burst kind (126 in all) and the ambient emitters over the
// map centre and every den clearing; a burst takes the next emitter of its
// kind in turn, moves it, tints it and restarts it. Nothing is spawned or
// made while the battle runs.
#pragma once

#include "client/battle/hammers/tap.h"
#include "client/battle/particles/flare.h"
#include "client/battle/particles/kit.h"
#include "client/battle/particles/tracker.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/particles/components.h"

#include <array>

namespace client::battle::particles {

// The burst kind of one pooled emitter entity.
struct Emitter {
    Burst kind = Burst::Spark;
    friend bool operator==(const Emitter&, const Emitter&) = default;
};

// One burst to fire.
struct Firing {
    std::array<float, 3> position{};  // view coordinates, y up
    Burst kind = Burst::Spark;
    std::array<float, 4> colour{1, 1, 1, 1};  // linear, written to "tint"
};

using Emitters = engine::Query<const Emitter, engine::Transform, ::render::particles::EffectProperties,
                               ::render::particles::SpawnerState>;

// The k-th burst of a kind in this battle uses that kind's emitter k mod
// pool, in the engine's iteration order; the count advances even when the
// emitter is missing (no pools yet).
void fire(Tracker& tracker, Emitters& emitters, const Firing& request);

// The fixed emitters' places, in view coordinates: the map centre at 0.3 m,
// then for each quarter turn q = 0..3 each den clearing of the layout turned
// q quarter turns about the map centre, at 1.4 m.
std::vector<engine::Vec3> ambient_places(const config::Game& game, const view::ViewRotation& rotation);

// On entering the match: the pools and the ambient emitters.
void place(engine::Commands commands, engine::OptRes<Kit> kit, engine::OptRes<config::Game> game,
           engine::OptRes<view::ViewRotation> rotation);
// Every frame in the match: a Spark for every flare, warm sparks for every
// hammer tap.
void flares(engine::MessageReader<Flare> requests, engine::ResMut<Tracker> tracker, Emitters emitters);
void taps(engine::MessageReader<hammers::Tap> strikes, engine::ResMut<Tracker> tracker, Emitters emitters);

}  // namespace client::battle::particles
