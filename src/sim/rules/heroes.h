// What a seat's chosen hero cards mean in a match: the buffs they give its
// units, the stronghold fortifications they give its buildings, whether its
// raised units follow orders, and the hit points gained at the moment a card
// is chosen.
//
// Everything is a pure function of the game data, the state and the
// arguments; nothing is cached, because the cards of a seat change during a
// match and every rule system must see the same answer in the same tick.
//
//   float hp = rules::heroes::bonus(world.data(), state, unit, CardStat::Hp);
//   float spikes = rules::heroes::fortified(world.data(), state, seat, rules::heroes::Pick::Spikes);
//   state.units = rules::heroes::strengthen(world, std::move(state.units), seat, *hero, *card);
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "data/model/game_data.h"
#include "data/model/progression/hero.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::rules::heroes {

using data::model::GameData;
using data::model::progression::Card;
using data::model::progression::CardStat;
using data::model::progression::Fortification;
using data::model::progression::Hero;

// Which stronghold fortifications `fortified` adds up, and what size it
// takes from each.
enum class Pick : std::uint8_t {
    // `building_hp` shares: the hit-point fortification of every structure.
    StructureHp,
    // `gate_hp` and `building_hp` shares: gates and gate towers gain both.
    GateHp,
    // `regen` hit points per second.
    Regen,
    // `tower_damage` shares.
    TowerDamage,
    // `building_armor` points.
    BuildingArmor,
    // `spikes` damage.
    Spikes,
    // `tower_sight` metres.
    TowerSight,
};

// The seat's hero record: none when the seat has no player or its hero name
// is not a key of the data's heroes.
const Hero* hero_of(const GameData& data, const state::State& state, std::uint8_t seat);

// What one card adds to one unit for one stat: the card's buffs of that stat
// whose group holds the unit's kind and, for faction-only buffs, whose hero
// shares the kind's faction. 0 for a kind missing from the data.
float card_bonus(const GameData& data, const Hero& hero, const Card& card, const state::Unit& unit,
                 CardStat stat);

// The unit's hero-card bonus for a stat: card_bonus of every chosen card of
// its seat, in the order chosen. 0 for a neutral unit or a seat without a
// player or a known hero.
float bonus(const GameData& data, const state::State& state, const state::Unit& unit, CardStat stat);

// The seat's total of a stat over its chosen cards, for no particular unit
// (groups and faction flags are not looked at). 0 without a player or a
// known hero.
float seat_bonus(const GameData& data, const state::State& state, std::uint8_t seat, CardStat stat);

// Whether the seat's cards give it command of raised units.
bool binds_raised(const GameData& data, const state::State& state, std::uint8_t seat);

// Whether the unit takes orders from its owner. Only units of a raised kind
// can refuse: they obey a seat whose cards bind the raised.
bool obeys(const GameData& data, const state::State& state, const state::Unit& unit);

// The stronghold effects of the chosen cards, in the order chosen; names
// that no card of the hero grants are skipped.
std::vector<Fortification> card_effects(const Hero& hero, std::span<const std::string> cards);

// card_effects of the seat's hero and cards; empty without a player or a
// known hero.
std::vector<Fortification> fortifications(const GameData& data, const state::State& state, std::uint8_t seat);

// The summed size of the seat's fortifications that `pick` accepts, in the
// order of `fortifications`.
float fortified(const GameData& data, const state::State& state, std::uint8_t seat, Pick pick);

// The current hit points the seat's units gain when it chooses `card`: as
// much as the card raises each one's maximum, so that a wounded unit stays
// as far below its maximum as before. Other units are unchanged.
std::map<state::UnitId, state::Unit> strengthen(const world::World& world, std::map<state::UnitId, state::Unit> units,
                                                std::uint8_t seat, const Hero& hero, const Card& card);

// The same for the seat's standing structures: the card's stronghold share
// of the kind's base hit points, and for towers also the card's `tower_hp`
// buffs. Fallen structures and other seats' are unchanged.
std::map<state::StructureId, state::Structure> reinforce(const world::World& world,
                                                         std::map<state::StructureId, state::Structure> structures,
                                                         std::uint8_t seat, const Card& card);

}  // namespace sim::rules::heroes
