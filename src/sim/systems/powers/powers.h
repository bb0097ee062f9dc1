// Hero powers cast by a seat: whether the seat may cast one now, and the
// cast itself, which carries out the power's effects (`effects::unleash`),
// starts its cooldown and reports it. The aim of a cast is shared with the
// secondary abilities of units.
//
//   auto power = powers::ready(world.data().powers, state, seat, c.power);
//   if (!power) return reject(power.error());
//   auto [next, strikes, event] = powers::release(world, std::move(state), seat, c.power, **power,
//                                                 powers::Aim{std::nullopt, c.at});
//
// The placing of summoned and raised units lives beside this in raise.h.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "data/model/progression/power.h"
#include "sim/event.h"
#include "sim/ids.h"
#include "sim/rules/strike.h"
#include "sim/state.h"
#include "sim/systems/powers/aim.h"
#include "sim/world.h"

namespace sim::systems::powers {

// The power `name` of the data's `powers` when `seat` may cast it now, else
// the refusal sentence. Checked in this order: the battle has started, the
// seat holds the power, it has recharged (a cast on its ready tick is
// allowed), the data knows it. The held and recharging refusals name the
// power by its display name when the data has it, else by `name`. A seat
// without a player record holds nothing. The pointer is into `powers`.
core::Result<const data::model::progression::Power*, std::string> ready(
    const std::map<std::string, data::model::progression::Power>& powers, const state::State& state,
    std::uint8_t seat, const std::string& name);

// What a cast leaves: the new state, the strikes of its effects in the order
// they were made (the caller applies them through the damage rules) and its
// `PowerCast` event.
struct Released {
    state::State state;
    std::vector<rules::Strike> strikes;
    event::Event event;
};

// Casts `power` (the definition `ready` accepted for `seat` and `name`) at
// `aim`: its effects, then the seat's `powers` entry for `name` moves to the
// tick it may be cast again, even when the effects found nothing.
Released release(const world::World& world, state::State state, std::uint8_t seat, const std::string& name,
                 const data::model::progression::Power& power, const Aim& aim);

}  // namespace sim::systems::powers
