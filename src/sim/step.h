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
#include <string_view>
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
    // In the order of the stages and, within a stage, of its rule systems
    // that raised them.
    std::vector<event::Event> events;
};

// The tick is a fixed list of stages. A watcher knows a stage by its place
// in that list: 0 for the commands, up to stage_count() - 1.
std::size_t stage_count();
// The stage's short lower-case name ("commands", "fighting", ...); empty
// past the last stage.
std::string_view stage_name(std::size_t stage);

// Told when each stage has finished; benchmarks use it to time the stages
// (the simulation itself reads no clock).
class Watcher {
public:
    virtual ~Watcher() = default;
    virtual void finished(std::size_t stage) = 0;
};

Stepped step(const world::World& world, pathing::Pathing& pathing, state::State state,
             std::span<const command::Commanded> commands, Watcher* watcher = nullptr);

}  // namespace sim::step
