// Match events become bursts where they happened: a puff where a unit died,
// smoke and rubble where a building fell, glitter and sparks where a pillar
// fell or a dead unit was raised, a show at the map centre for the boss and
// a ring of rubble for a disaster. Walking units raise a little dust, at
// most two bursts a frame however many walk.
#pragma once

#include "client/battle/particles/pools.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/resources.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "sim/vec2.h"

#include <array>
#include <vector>

namespace client::battle::particles {

// The view position of a match point at a height: turned about the view's
// centre, then (rx - cx, height, -(ry - cy)).
std::array<float, 3> burst_at(const view::ViewRotation& rotation, sim::Vec2 point, float height);

// The ten points of the disaster ring round `centre` for a centre zone of
// `radius` metres: R = 0.8 radius, point i at angle 2 pi i / 10 and distance
// R (0.35 + 0.1625 m), m = 7 i mod 5.
std::array<sim::Vec2, 10> disaster_ring(sim::Vec2 centre, float radius);

// The bursts of one event, in firing order (none for the events that show
// nothing or name what this client never saw); takes a died unit's or a
// fallen building's entry off the tracker and enters a spawned unit as a
// pending wisp.
std::vector<Firing> bursts_of(const sim::event::Event& event, Tracker& tracker, const config::Game* game,
                              const scene::Scene& scene, const view::ViewRotation& rotation);

// The dust of one frame: two bursts when any of the c units walks, each
// at the unit the stride, advanced by 7, picks (stride mod c).
std::vector<Firing> footfalls(const scene::Scene& scene, Tracker& tracker, const view::ViewRotation& rotation);

void events(engine::MessageReader<net::GameEvent> arrived, engine::Res<scene::Scene> scene,
            engine::OptRes<config::Game> game, engine::OptRes<view::ViewRotation> rotation,
            engine::ResMut<Tracker> tracker, Emitters emitters);
void footsteps(engine::Res<scene::Scene> scene, engine::OptRes<view::ViewRotation> rotation,
               engine::ResMut<Tracker> tracker, Emitters emitters);

}  // namespace client::battle::particles
