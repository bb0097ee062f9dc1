// The two upgrade shops, the armory and the workshop. A seat buys a line's
// tiers one after another: a purchase is checked and paid at once and starts
// a research; when its time is up the tier is completed, the seat's tier
// count of the line rises and, for hit-point lines, what the line aims at
// gains the hit points the tier adds. The stat modifiers read the tier
// counts; this module only keeps them.
//
// The purchase is the `BuyUpgrade` branch of the command rules
// (`commands::buy_upgrade`, defined with this module); the completions run
// once per tick right after the commands.
//
//   auto [state, events] = shop::finish(world, std::move(state));
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/model/world/upgrades.h"
#include "sim/command.h"
#include "sim/event.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::systems::shop {

struct Finished {
    state::State state;
    std::vector<event::Event> events;
};

struct Completed {
    state::State state;
    event::Event event;
};

// The key a seat's tiers and researches are filed under: the shop's name, a
// full stop and the line's key in the data ("armory.weapons").
std::string line_key(command::Shop shop, const std::string& line);

// The line `line` of the shop in the game data, or none.
const data::model::world::UpgradeLine* find_line(const data::model::GameData& data, command::Shop shop,
                                                 const std::string& line);

// None when the seat may buy the next tier of the line now, else the reason
// the purchase is refused. A seat that is not a player still in the match
// is refused as the command rules refuse it.
std::optional<std::string> refusal(const world::World& world, const state::State& state, std::uint8_t seat,
                                   command::Shop shop, const std::string& line);

// Completes every research of a seat still in the match whose time is up:
// seats in player order, each seat's researches in ascending key order, each
// completion on the state the previous one left. Researches of seats that
// are out of the match stay where they are for good.
Finished finish(const world::World& world, state::State state);

// Completes one research: hit points for what a hit-point line aims at (no
// maximum applied; the raised maximum comes from the modifiers reading the
// tier count), the tier recorded, the research removed, `UpgradeBought`. A
// line that has left the data still completes, without hit points.
Completed complete(const world::World& world, state::State state, std::uint8_t seat, const std::string& key,
                   const state::Research& research);

}  // namespace sim::systems::shop
