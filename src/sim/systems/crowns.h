// Tower crowns. A seat may crown each of its standing towers once with one of
// the game data's crowns: paid at once, built over the crown's build time,
// and from then on a second weapon the tower rules fire. A crown is never
// changed or removed here. Other seats learn of a crown by seeing its tower;
// the crown keeps the mask of seats that have.
//
// The purchase is the `CrownTower` branch of the command rules
// (`commands::crown_tower`, defined with this module); `finish` runs once
// per tick after the upgrade completions, and `scout` at the very end of the
// tick from the vision system, with every seat's sight.
//
//   auto [state, events] = crowns::finish(std::move(state));
//   state = crowns::scout(std::move(state), eyes);
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sim/event.h"
#include "sim/fog.h"
#include "sim/ids.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::crowns {

struct Finished {
    state::State state;
    std::vector<event::Event> events;
};

// One seat's sight, as the vision system gathers it.
using SeatEyes = std::pair<std::uint8_t, fog::Observers>;

// None when the seat may put the crown `crown` on the structure now, else
// the reason the purchase is refused. A seat that is not a player still in
// the match is refused as the command rules refuse it.
std::optional<std::string> refusal(const world::World& world, const state::State& state, std::uint8_t seat,
                                   ids::StructureId tower, const std::string& crown);

// Every crown whose build time is up and that is not yet built becomes
// built, with one `CrownReady` each in ascending structure id order. Whether
// the tower still stands plays no part.
Finished finish(state::State state);

// Every standing crowned tower (built or building) records each other seat
// (below 8) whose sight covers its position. Bits are only ever added;
// nothing is reported.
state::State scout(state::State state, std::span<const SeatEyes> eyes);

}  // namespace sim::systems::crowns
