// The neutral guards that hold the map's centre when the battle begins. They
// are made once, at the end of the opening, on an even ring about the centre,
// each tied to its own place there (it wanders about it); from then on they
// are ordinary neutral units.
#pragma once

#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::guards {

struct Spawned {
    state::State state;
    std::vector<event::Event> events;
};

// Adds `rules.opening_guards.count` guards of `rules.opening_guards.unit`,
// with consecutive ids from the state's next id, and reports their number
// with one `GuardsSpawned` (also when the count is 0). Guard i stands at
// centre + (cos a, sin a) * guard_ring_radius_m, a = i * 2 pi / max(count, 1),
// so the first is on the +x side and the rest follow counter-clockwise. A
// kind missing from the data adds nothing and reports nothing.
Spawned spawn(const world::World& world, state::State state);

}  // namespace sim::systems::guards
