// What one command leaves: the state, its events and strikes, or the reason
// it was refused. Shared by the unit orders and the hero's own orders.
//
//   if (!owned) return commands::refuse(std::move(state), "you do not own that unit");
//   return commands::settle(std::move(state), commands::Success{{}, event});
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/event.h"
#include "sim/rules/strike.h"
#include "sim/state.h"

namespace sim::systems::commands {

// The outcome of one command. A refused command has the unchanged state, no
// events, no strikes and the reason.
struct Applied {
    state::State state;
    std::vector<event::Event> events;
    std::vector<rules::Strike> strikes;
    std::optional<std::string> refusal;
};

// What a rule that either refuses or succeeds with one event reports.
struct Success {
    std::vector<rules::Strike> strikes;
    event::Event event;
};
using Result = std::variant<std::string, Success>;

// A refusal keeps `state` (the state the command found) and reports the
// reason; a success takes `state` (the new state) with its one event.
Applied settle(state::State state, Result result);

// A refusal: `state` unchanged, no events, no strikes.
Applied refuse(state::State state, std::string reason);
// A success without an event.
Applied done(state::State state);

}  // namespace sim::systems::commands
