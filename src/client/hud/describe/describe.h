// The player-facing texts of the game data (powers, card buffs, stronghold
// bonuses, units and structures), written in one place so that each reads
// the same wherever it is shown. Rich text: a word in
// braces ("{area}") is an icon token the rich-text layer draws as that
// atlas icon; everything else is literal. Pure: no state, no log, no
// failure.
//
//   const std::string line = describe::power_text(data.powers.at("fire_rain"));
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "client/config/game.h"
#include "data/model/progression/hero.h"
#include "data/model/progression/power.h"
#include "data/model/unit.h"
#include "data/model/world/upgrades.h"
#include "protocol/frame.h"

namespace client::hud::describe {

// The sentence of one effect.
std::string power_effect(const data::model::progression::Effect& effect);

// The whole description: the effects' sentences joined by one space; for a
// single-target power, the areas of radius 0 read as the one unit aimed at.
std::string power_text(const data::model::progression::Power& power);

// Who grants the power (its key): "<hero>'s first gift" for the first hero
// in key order that starts with it, else the name of that hero's first card
// carrying it; none when no hero grants it.
std::optional<std::string> power_source(const config::Game& game, std::string_view power);

// One buff of a card of `hero`: the group's icon and label, then the stat.
std::string buff_text(const config::Game& game, const data::model::progression::Hero& hero,
                      const data::model::progression::CardBuff& buff);

// One stronghold bonus.
std::string stronghold_text(const data::model::progression::Fortification& effect);

// The seat's upgrade tiers, keyed "armory.<line>" or "workshop.<line>".
using Upgrades = std::map<std::string, std::uint32_t>;

// Plain text, no icon tokens: "15.0 hack + 7.5 crush every 2.0 s, range 1 m".
std::string damage(const data::model::unit::Attack& attack, float multiplier);

// A unit kind's attack, armour, speed, sight and housing as an indented
// block opening with a line break; the kind's name alone when the data has
// no such kind.
std::string unit(const config::Game& game, std::string_view kind, const Upgrades* upgrades = nullptr);

// A structure seen in the match: its name and health, its attack and armour.
std::string structure(const config::Game& game, const protocol::frame::StructureView& view,
                      const Upgrades* upgrades = nullptr);

// The summed bonus of the bought lines aimed at `target` for `stat`.
float upgrade_total(const config::Game& game, const Upgrades& upgrades, data::model::world::UpgradeTarget target,
                    data::model::world::UpgradeStat stat);

}  // namespace client::hud::describe
