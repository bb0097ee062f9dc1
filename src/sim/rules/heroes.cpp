/*
 * Resolves a seat's chosen card names into numbers for its units and structures. Lookups go from
 * the seat to its player, then through hero_of to the hero record, and card names are matched
 * against that hero alone. Unit buffs are then summed by card_bonus, while stronghold effects pass
 * through picked, which reads a size out of the effect variant. The queries recompute from the
 * state on each call. strengthen and reinforce instead return a changed map, so the caller must
 * store it, and applying one twice for the same card adds the hit points twice.
 */
#include "sim/rules/heroes.h"

#include <optional>
#include <utility>
#include <variant>

#include "sim/rules/structures.h"

namespace sim::rules::heroes {

namespace {

namespace pm = data::model::progression;

// A seat past the end of the list gives null, which the callers turn into 0 or an empty result.
const state::PlayerState* player_at(const state::State& state, std::uint8_t seat) {
    return seat < state.players.size() ? &state.players[seat] : nullptr;
}

// The size a pick takes from one effect, or none when it does not accept it.
std::optional<float> picked(const Fortification& effect, Pick pick) {
    switch (pick) {
        case Pick::StructureHp:
            if (const auto* e = std::get_if<pm::BuildingHp>(&effect)) return e->share;
            return std::nullopt;
        // A gate takes either effect type. With one card giving GateHp 0.2 and another BuildingHp
        // 0.1, fortified sums 0.3 for this pick but only 0.1 for StructureHp.
        case Pick::GateHp:
            if (const auto* e = std::get_if<pm::GateHp>(&effect)) return e->share;
            if (const auto* e = std::get_if<pm::BuildingHp>(&effect)) return e->share;
            return std::nullopt;
        case Pick::Regen:
            if (const auto* e = std::get_if<pm::Regen>(&effect)) return e->per_second;
            return std::nullopt;
        case Pick::TowerDamage:
            if (const auto* e = std::get_if<pm::TowerDamage>(&effect)) return e->share;
            return std::nullopt;
        case Pick::BuildingArmor:
            if (const auto* e = std::get_if<pm::BuildingArmor>(&effect)) return e->points;
            return std::nullopt;
        case Pick::Spikes:
            if (const auto* e = std::get_if<pm::Spikes>(&effect)) return e->damage;
            return std::nullopt;
        case Pick::TowerSight:
            if (const auto* e = std::get_if<pm::TowerSight>(&effect)) return e->metres;
            return std::nullopt;
    }
    return std::nullopt;
}

// The share of a structure's base hit points that a card's stronghold adds
// to a structure of this kind; gates take gate and building shares, every
// other kind building shares only.
float stronghold_share(const Fortification& effect, state::StructureKind kind) {
    // modifiers::gate_like makes the same split for the maximum. The two must agree, or a chosen
    // card would raise current and maximum hit points by different amounts.
    const bool gate = kind == state::StructureKind::Gate || kind == state::StructureKind::GateTower;
    return picked(effect, gate ? Pick::GateHp : Pick::StructureHp).value_or(0.0f);
}

}  // namespace

// A non-null result also proves that `seat` is a valid index into state.players; seat_bonus and
// fortifications index the list relying on that.
const Hero* hero_of(const GameData& data, const state::State& state, std::uint8_t seat) {
    const state::PlayerState* player = player_at(state, seat);
    if (!player) return nullptr;
    const auto it = data.heroes.find(player->hero);
    return it == data.heroes.end() ? nullptr : &it->second;
}

float card_bonus(const GameData& data, const Hero& hero, const Card& card, const state::Unit& unit,
                 CardStat stat) {
    const auto it = data.units.find(unit.kind);
    if (it == data.units.end()) return 0.0f;
    const data::model::unit::UnitDef& def = it->second;
    float sum = 0.0f;
    for (const pm::CardBuff& b : card.buffs) {
        // Matching buffs add rather than compound: 0.10 and 0.05 give 0.15.
        if (b.stat != stat || !pm::holds(b.group, def)) continue;
        if (b.faction && def.faction != hero.faction) continue;
        sum += b.amount;
    }
    return sum;
}

float bonus(const GameData& data, const state::State& state, const state::Unit& unit, CardStat stat) {
    // The neutral check must come before the next line, which dereferences the owner's optional
    // seat.
    if (unit.owner.is_neutral()) return 0.0f;
    const std::uint8_t seat = *unit.owner.seat;
    const state::PlayerState* player = player_at(state, seat);
    if (!player || player->cards.empty()) return 0.0f;
    const Hero* hero = hero_of(data, state, seat);
    if (!hero) return 0.0f;
    // Card by card, so the f32 sum groups the same way as the per-card
    // totals the client shows.
    float sum = 0.0f;
    // Names unknown to the hero add nothing; a name listed twice counts twice.
    for (const std::string& name : player->cards)
        if (const Card* card = hero->card(name)) sum += card_bonus(data, *hero, *card, unit, stat);
    return sum;
}

float seat_bonus(const GameData& data, const state::State& state, std::uint8_t seat, CardStat stat) {
    const Hero* hero = hero_of(data, state, seat);
    if (!hero) return 0.0f;
    return hero->chosen_total(state.players[seat].cards, stat);
}

bool binds_raised(const GameData& data, const state::State& state, std::uint8_t seat) {
    return seat_bonus(data, state, seat, CardStat::RaisedControl) > 0.0f;
}

bool obeys(const GameData& data, const state::State& state, const state::Unit& unit) {
    const auto it = data.units.find(unit.kind);
    // A kind missing from the data is treated as not raised, so it obeys.
    if (it == data.units.end() || !it->second.raised) return true;
    if (unit.owner.is_neutral()) return false;
    return binds_raised(data, state, *unit.owner.seat);
}

std::vector<Fortification> card_effects(const Hero& hero, std::span<const std::string> cards) {
    // Every card carries a stronghold (the data requires one), so every
    // chosen card adds its effect.
    std::vector<Fortification> effects;
    for (const std::string& name : cards)
        if (const Card* card = hero.card(name)) effects.push_back(card->stronghold.effect);
    return effects;
}

std::vector<Fortification> fortifications(const GameData& data, const state::State& state, std::uint8_t seat) {
    const Hero* hero = hero_of(data, state, seat);
    if (!hero) return {};
    return card_effects(*hero, state.players[seat].cards);
}

float fortified(const GameData& data, const state::State& state, std::uint8_t seat, Pick pick) {
    float sum = 0.0f;
    // The effects of one pick share one unit of measure, so the plain sum is meaningful; effects
    // the pick rejects are skipped.
    for (const Fortification& effect : fortifications(data, state, seat))
        if (const auto size = picked(effect, pick)) sum += *size;
    return sum;
}

std::map<state::UnitId, state::Unit> strengthen(const world::World& world, std::map<state::UnitId, state::Unit> units,
                                                std::uint8_t seat, const Hero& hero, const Card& card) {
    const GameData& data = world.data();
    for (auto& [id, unit] : units) {
        if (unit.owner != ids::Owner::of_seat(seat)) continue;
        const float base = world.base_hp(unit.kind).value_or(0.0f);
        // The share is taken of the base, as in modifiers::max_hp. With base 200 and a buff of
        // 0.1, a unit at 150 of 200 goes to 170 of 220, still 50 short.
        unit.hp += card_bonus(data, hero, card, unit, CardStat::Hp) * base;
    }
    return units;
}

std::map<state::StructureId, state::Structure> reinforce(const world::World& world,
                                                         std::map<state::StructureId, state::Structure> structures,
                                                         std::uint8_t seat, const Card& card) {
    // Group and faction flags are ignored here, matching the tower_hp total that structure_max_hp
    // gets from seat_bonus.
    float towers = 0.0f;
    for (const pm::CardBuff& b : card.buffs)
        if (b.stat == CardStat::TowerHp) towers += b.amount;
    for (auto& [id, s] : structures) {
        if (s.seat != seat || !s.standing) continue;
        float share = stronghold_share(card.stronghold.effect, s.kind);
        if (s.kind == state::StructureKind::Tower) share += towers;
        // A tower with base 1000, a BuildingHp share of 0.1 and tower_hp of 0.05 gains 150; a gate
        // with the same card gains 100.
        s.hp += rules::structure_def(world.data(), s.kind).stats.hp * share;
    }
    return structures;
}

}  // namespace sim::rules::heroes
