// The command kinds that steer the hero rather than units: the avatar's walks
// on the islands, levels and cards, powers, upgrades and tower crowns. Each
// is one branch of `commands::apply` and reports through `commands::settle`.
#pragma once

#include <cstdint>

#include "sim/command.h"
#include "sim/pathing/pathing.h"
#include "sim/state.h"
#include "sim/systems/commands/applied.h"
#include "sim/world.h"

namespace sim::systems::commands {

Applied walk_avatar(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::WalkAvatar& c);
Applied level_up(const world::World& world, state::State state, std::uint8_t seat);
Applied choose_card(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::ChooseCard& c);
Applied cast_power(const world::World& world, state::State state, std::uint8_t seat,
                   const command::Command::CastPower& c);
Applied cast_power_on(const world::World& world, state::State state, std::uint8_t seat,
                      const command::Command::CastPowerOn& c);
Applied stroll(const world::World& world, state::State state, std::uint8_t seat, const command::Command::Stroll& c);
Applied buy_upgrade(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::BuyUpgrade& c);
Applied crown_tower(const world::World& world, state::State state, std::uint8_t seat,
                    const command::Command::CrownTower& c);

}  // namespace sim::systems::commands
