// The effective numbers of one unit or structure at the current tick: the
// game data's static stats with faction flavour, hero cards, morale, shop
// upgrades, boss blessings, buffs, the woods and the escalation of the match
// applied. Every reader (rule systems, movement, bots, frames, stat panels)
// goes through these so that a number means the same everywhere.
//
// All functions are pure and never fail: a piece of data that is missing
// falls back to a neutral value. Terms that come from a seat (hero cards,
// upgrades, blessings) are 0, or 1 for factors, for neutral units and for
// seats without a player entry. Float sums and products keep the grouping
// written in each definition, because results must agree bit for bit on
// every machine.
//
//   float full = rules::modifiers::max_hp(world, state, unit);
//   float reload = attack.reload_s * rules::modifiers::reload_factor(world, state, unit);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "data/model/game_data.h"
#include "data/model/progression/hero.h"
#include "data/model/unit.h"
#include "data/model/world/structures.h"
#include "data/model/world/upgrades.h"
#include "sim/rules/structures.h"
#include "sim/state.h"
#include "sim/world.h"

namespace sim::rules::modifiers {

using data::model::progression::CardStat;
using data::model::unit::Armor;
using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;

// Escalation steps reached at the state's tick: none before
// `rules.escalation.start_s`, then one more every `step_s` (at least one
// tick). Saturates at the u32 maximum.
std::uint32_t escalation_steps(const world::World& world, const state::State& state);
// Factor on unit production: 1 + min(steps * spawn_bonus, spawn_bonus_cap).
float spawn_factor(const world::World& world, const state::State& state);

float max_hp(const world::World& world, const state::State& state, const state::Unit& unit);
// Factor on the damage of every blow.
float attack_multiplier(const world::World& world, const state::State& state, const state::Unit& unit);
// Factor on damage dealt to structures.
float building_damage_multiplier(const world::World& world, const state::State& state, const state::Unit& unit);
// Each of hack, pierce and crush from 0 to 99.
Armor armor(const world::World& world, const state::State& state, const state::Unit& unit);
// Metres per second this tick; 0 while stunned or pinned by a toss.
float speed(const world::World& world, const state::State& state, const state::Unit& unit);
// The terms of `speed` that depend only on the unit's kind and owner (and
// the state), so that a caller stepping many units of few kinds looks the
// kind up once per kind and owner instead of once per unit.
struct SpeedTerms {
    float base = 0.0f;    // the kind's speed with its flavour
    float hero = 0.0f;    // hero-card speed bonus
    float morale = 0.0f;  // morale speed boost, for a unit in morale
    float storm = 1.0f;   // storm blessing factor
    std::optional<float> woods;  // `woods_share`
};
SpeedTerms speed_terms(const world::World& world, const state::State& state, const state::Unit& unit);
// `speed` from terms made for a unit of the same kind and owner in `state`:
// the same value, bit for bit.
float speed(const SpeedTerms& terms, const state::State& state, const state::Unit& unit);
// Factor on an attack's `reload_s`.
float reload_factor(const world::World& world, const state::State& state, const state::Unit& unit);
// Metres added to every attack's range.
float range_bonus(const world::World& world, const state::State& state, const state::Unit& unit);
// Most rage stacks the unit can hold; 0 without a rage trait.
std::uint32_t rage_cap(const world::World& world, const state::State& state, const state::Unit& unit);
// Share of damage dealt that the unit heals, never below 0.
float lifesteal(const world::World& world, const state::State& state, const state::Unit& unit);

// Hero-card bonus plus morale boost of a stat.
float boosted(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat);
// Morale boost alone: 0 unless the unit is in morale and its faction has a
// morale trait.
float morale_bonus(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat);
// Morale tier the unit's boosts are taken at, at least 1.
std::uint32_t morale_tiers(const world::World& world, const state::State& state, const state::Unit& unit);

// Speed factor in the woods: the faction's forest pace while the unit is in
// the woods, else 1.
float woods_pace(const world::World& world, const state::State& state, const state::Unit& unit);
// The forest pace wherever the unit stands, for weighing woods cells when
// planning a route; none when the unit's faction has no forest trait.
std::optional<float> woods_share(const world::World& world, const state::State& state, const state::Unit& unit);
// Sight metres gained in the woods.
float woods_sight(const world::World& world, const state::State& state, const state::Unit& unit);

// Pinned by a toss that has not yet let it stand, or under an active stun.
bool stunned(const state::State& state, const state::Unit& unit);
// Under an active undying buff.
bool undying(const state::State& state, const state::Unit& unit);

// Sum over both shops of tiers bought times the per-tier size of `stat`,
// for the lines aimed at `target`. Lines are keyed "armory.<line key>" and
// "workshop.<line key>" in `upgrades`; an absent key is 0 tiers.
float upgrades_bonus(const data::model::GameData& data, const std::map<std::string, std::uint32_t>& upgrades,
                     UpgradeTarget target, UpgradeStat stat);

float structure_max_hp(const world::World& world, const state::State& state, const state::Structure& structure);
// Each of hack, pierce and crush from 0 to 99.
Armor structure_armor(const world::World& world, const state::State& state, const state::Structure& structure);
// Factor on a structure's shots; 1 for the wonder and pillars.
float structure_attack_multiplier(const world::World& world, const state::State& state,
                                  const state::Structure& structure);
// Share of base hit points the seat's stronghold fortifications add.
float fortified_hp(const world::World& world, const state::State& state, const state::Structure& structure);
// Sight metres the seat's fortifications add; 0 for the wonder and pillars.
float tower_fortified(const world::World& world, const state::State& state, const state::Structure& structure);
// Whether the structure with `id` has its full hit points; false when there
// is no such structure.
bool at_full_health(const world::World& world, const state::State& state,
                    const std::map<state::StructureId, state::Structure>& structures, state::StructureId id);

}  // namespace sim::rules::modifiers
