// Necromancy: a seat whose faction has the trait may raise the fallen of a
// tick near its units as short-lived units of its own. The nearest
// qualifying necromancer of another seat gets one chance per fallen unit,
// drawn from the match's generator, and a success raises one unit on the
// spot where the fallen one died.
//
// The generator is drawn once per fallen unit that found a necromancer and
// never otherwise, so that a match without the trait, or without anyone in
// reach, draws nothing.
//
//   necromancy::Risen risen = necromancy::advance(world, std::move(state), struck.killed);
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sim/event.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::systems::necromancy {

// One fallen unit that will rise this tick.
struct Rising {
    std::string kind;  // the necromancer faction's raised kind
    Vec2 position;     // where the fallen unit died
    std::uint64_t until = 0;  // the raised unit's life ends at this tick
    std::uint8_t seat = 0;    // the necromancer's seat

    bool operator==(const Rising&) const = default;
};

// Whether a dead unit of this kind can be raised at all: a kind the data
// knows that is neither a boss nor a creature of legend. Summoned kinds can.
bool raisable(const world::World& world, const std::string& kind);

struct Chosen {
    // The state with the generator advanced by the draws made.
    state::State state;
    std::vector<Rising> risings;
};

// Decides, in order of death, which of the tick's dead (each with whoever
// killed it) rise and for whom, looking for necromancers among the state's
// (living) units.
Chosen choose(const world::World& world, state::State state, const std::vector<std::pair<state::Unit, ids::Owner>>& killed);

struct Risen {
    state::State state;
    // `Raised` for each rising that produced a unit, in rising order.
    std::vector<event::Event> events;
};

// Raises one unit per rising, in order.
Risen rise(const world::World& world, state::State state, const std::vector<Rising>& risings);

// The necromancy stage of a tick: `choose`, then `rise`.
Risen advance(const world::World& world, state::State state, const std::vector<std::pair<state::Unit, ids::Owner>>& killed);

}  // namespace sim::systems::necromancy
