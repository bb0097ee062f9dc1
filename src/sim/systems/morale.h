// Which units are rallied this tick. A unit of a faction with the morale
// trait, whose model class one of the trait's boosts lists, is rallied while
// enough units of its own kind and owner (itself included) stand within
// reach of it; the stat modifiers then apply the trait's boosts to it.
//
// Runs after this tick's movement, so it judges the positions units end the
// tick at. Every unit is judged against the positions as they were when the
// pass began, so the result does not depend on the order of units.
//
//   state = morale::advance(world, std::move(state));
#pragma once

#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::morale {

// Rewrites every unit's `in_morale`: set exactly on the eligible units that
// have company of at least max(round(needed + morale_needed card bonus), 2),
// counted within (radius_m + morale_radius card bonus) + 2 * body radius,
// edge included. Every other unit ends with the flag clear. Emits no event.
state::State advance(const world::World& world, state::State state);

}  // namespace sim::systems::morale
