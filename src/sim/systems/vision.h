// The sight that lasts from one tick to the next, written last in every
// tick so that it reflects the final positions and structures of the tick:
// a seat keeps the centre zone in sight for a while after its units were
// there, remembers the enemy structures it has seen hidden in the fog, and
// crowned towers record which seats have seen them. The fog observers read
// the first two back whenever a seat's sight is asked for.
//
//   state = systems::vision::advance(world, std::move(state));
#pragma once

#include <cstdint>
#include <map>

#include "sim/fog.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::vision {

// Seconds the centre zone stays in sight after the seat's last unit in it.
inline constexpr float centre_linger_s = 5.0f;

// Every player's centre sight brought up to date; then, for every seat still
// in the match, its memory of enemy structures and the crowned towers it
// sees. A seat that is out keeps its memory as it was.
state::State advance(const world::World& world, state::State state);

// The player's new `centre_sight_until`: now plus five seconds of ticks while
// a unit of its seat stands within the centre zone (rim included), else the
// current value.
std::uint64_t zone_sight(const world::World& world, const state::State& state, const state::PlayerState& player);

// The seat's memory after looking through `observers`: it forgets a structure
// that is gone or fallen only once it sees the place where it stood, and
// learns (or re-learns the place of) every standing, fogged structure of
// another seat that it sees.
std::map<state::StructureId, Vec2> update(const state::State& state, std::uint8_t seat,
                                          const fog::Observers& observers,
                                          const std::map<state::StructureId, Vec2>& memory);

}  // namespace sim::systems::vision
