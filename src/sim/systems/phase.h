// The match's phases: the opening hold, in which the heroes gather on the
// island and no army moves, gives way to the battle once its end tick comes.
// The battle's end (the finished phase) belongs to the outcome rules.
#pragma once

#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::phase {

struct Advanced {
    state::State state;
    std::vector<event::Event> events;
};

// In the opening, once tick + 1 reaches its end tick: the opening guards are
// placed, the phase becomes the battle, and the events are `BattleStarted`
// followed by the guards' events. Otherwise the state is returned as it is,
// with no events; the battle and the finished phase are never left here.
//
// The tick runs this early (before levels and production) so that every
// later system of the same tick already sees the battle.
Advanced advance(const world::World& world, state::State state);

}  // namespace sim::systems::phase
