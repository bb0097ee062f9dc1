// Group marches: a moving reference point (the pivot) that leads a formation
// toward its destination, waits for its members while they gather, slows
// down when they lag, and squeezes the formation through narrow ways.
#pragma once

#include <cstdint>
#include <map>

#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/systems/movement/movement.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::movement::march {

// Every march advanced one tick; marches without members, and marches whose
// pivot has not moved for five seconds, are left out. A march whose pivot or
// destination is not a finite point ends at once.
std::map<std::uint32_t, state::March> advance(const state::State& state, const world::World& world,
                                              const movement::Passage& passage, pathing::Pathing& pathing);
// The same with the units already resolved; `context.state` is `state`.
std::map<std::uint32_t, state::March> advance(const movement::Context& context, pathing::Pathing& pathing);

// March id -> the largest |slot.x| of the units marching in formation in it
// (a unit in formation without a slot counts 0).
std::map<std::uint32_t, float> spans(const std::map<ids::UnitId, state::Unit>& units);

// Where a member with this slot and body radius should stand now.
Vec2 reachable_spot(const world::World& world, const movement::Passage& passage, const movement::Walker& walker,
                    const state::March& march, Vec2 slot, float radius, float span);
// `runs`, when given, shares the sideways scans between calls on the same
// march state.
Vec2 reachable_spot(const movement::Ground& ground, const state::March& march, Vec2 slot, float radius, float span,
                    movement::SideRuns* runs = nullptr);

// A member of a march: in formation and walking a Move or AttackMove order.
bool marching(const state::Unit& unit);

}  // namespace sim::systems::movement::march
