// One tick of a match: the players' commands, then every rule system once in
// a fixed order, all of the tick's damage in one pass, the deaths, and the
// rule systems that move and watch units last. The only place where the rule
// systems are put in order.
//
// Pure apart from the flow-field cache: the same world, state and commands
// give the same next state and events on every machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "sim/command.h"
#include "sim/event.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::step {

struct Stepped {
    state::State state;  // `tick` one higher
    // Seventeen groups in a fixed order: commands, purchases, crowns, phase,
    // levels, avatar, production, boss arrival, disaster, fighting, secondary
    // abilities, deaths, necromancy, boss settlement, cleared camps,
    // eliminations, end-of-tick upkeep.
    std::vector<event::Event> events;
};

// The stages of a tick, in order, as a watcher sees them.
enum class Stage : std::uint8_t {
    Commands,
    Completions,  // purchases, crowns, phase, levels, avatar, production, boss arrival
    Battle,       // camp respawn, disaster, centre experience
    Fighting,
    Abilities,
    Towers,
    Damage,  // hits, deaths, corpses, necromancy, boss, camps, eliminations
    Upkeep,
    Repair,
    Movement,
    Groups,  // toss pin, group orders, morale
    Woods,
    Vision,
};
inline constexpr std::size_t stage_count = 13;

// Told when each stage has finished; benchmarks use it to time the stages
// (the simulation itself reads no clock).
class Watcher {
public:
    virtual ~Watcher() = default;
    virtual void finished(Stage stage) = 0;
};

Stepped step(const world::World& world, pathing::Pathing& pathing, state::State state,
             std::span<const command::Commanded> commands, Watcher* watcher = nullptr);

}  // namespace sim::step
