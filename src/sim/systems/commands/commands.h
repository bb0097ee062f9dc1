// The players' commands, applied at the start of every tick one after the
// other, each seeing the changes of the ones before it. A command that may not
// be carried out is not an error: it leaves the state as it was and produces
// one `Rejected` event with the commanding seat and the reason.
//
//   auto [state, events, strikes] = commands::apply(world, pathing, std::move(state), tick_commands);
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "sim/command.h"
#include "sim/event.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/systems/commands/applied.h"
#include "sim/world.h"

namespace sim::systems::commands {

struct Outcome {
    state::State state;
    std::vector<event::Event> events;
    std::vector<rules::Strike> strikes;
};

Outcome apply(const world::World& world, pathing::Pathing& pathing, state::State state,
              std::span<const command::Commanded> commands);

// One order for each of the seat's listed units, which leave any march.
Applied order_units(state::State state, std::uint8_t seat, std::span<const ids::UnitId> units, state::Order order);

// A group move: formation places, a march when the plan makes one, and one
// march id consumed either way.
Applied order_group(const world::World& world, state::State state, std::uint8_t seat,
                    std::span<const ids::UnitId> units, const std::function<state::Order(Vec2)>& make_order,
                    Vec2 goal, bool loose);

// The refusal of a point that is not finite: such a point never enters the
// state, whatever the network layer let through.
inline constexpr const char* not_finite = "the point of an order must be a finite position";

}  // namespace sim::systems::commands
