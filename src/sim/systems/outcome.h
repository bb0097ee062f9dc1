// What the fall of structures means for the seats, settled once per tick
// after everything that can destroy a structure has run: breaking an enemy
// gate blesses the breaker, fallen gates and spawn pillars rise again when
// their time has come, a seat left without a standing wonder is out of the
// match (its conqueror takes a share of its gold and a blessing, and its
// units and structures leave the field), and the match ends when at most one
// seat is left.
#pragma once

#include <span>
#include <vector>

#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::outcome {

struct Settled {
    state::State state;
    std::vector<event::Event> events;
};

// `tick_events` are the events of the tick so far; only its
// `StructureDestroyed` entries are read. The events returned are the
// rebuilds (`GateRebuilt`, `PillarRestored`), then the eliminations
// (`PlayerEliminated` for each seat, then `Spoils`), then `MatchFinished`
// when the match ends in this tick. Never fails.
Settled advance(const world::World& world, state::State state, std::span<const event::Event> tick_events);

}  // namespace sim::systems::outcome
