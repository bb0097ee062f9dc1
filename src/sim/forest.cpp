/*
 * Answers who can see a unit in the woods and what a strike from there brings. `hidden` is the
 * base test: `veiled` applies it to an aimed unit and `ambush` to the attacker as the victim's
 * party sees it. Numbers come from the unit kind's forest trait plus the unit's card bonuses, with
 * seconds turned into ticks by the world. Callers store the results themselves, so a strike has to
 * ask `ambush` before it writes the new `revealed_until`.
 */
#include "sim/forest.h"

#include <algorithm>
#include <variant>

#include "core/num.h"
#include "sim/rules/heroes.h"

namespace sim::forest {

using data::model::progression::CardStat;

namespace {

float card(const world::World& world, const state::State& state, const state::Unit& unit, CardStat stat) {
    return rules::heroes::bonus(world.data(), state, unit, stat);
}

}  // namespace

std::uint8_t party_bit(const Owner& party) {
    if (party.is_neutral()) return 0x80;
    const std::uint8_t seat = *party.seat;
    // Seat 2 gives 4 and seat 6 gives 64; a seat of 7 or more gives 0, which matches no bit in any
    // mask.
    return seat < 7 ? static_cast<std::uint8_t>(1u << seat) : 0;
}

bool hidden(const state::State& state, const state::Unit& unit, const Owner& viewer) {
    // Owner equality is the party test: the same seat, or both neutral.
    if (unit.owner == viewer) return false;
    if (!unit.in_woods) return false;
    // The end tick itself is already hidden: with `revealed_until` 100 the unit shows at tick 99
    // and not at 100.
    if (unit.revealed_until > state.tick) return false;
    return (unit.detected_by & party_bit(viewer)) == 0;
}

bool veiled(const state::State& state, const state::Target& target, const Owner& viewer) {
    const auto* aimed = std::get_if<state::Target::Unit>(&target.value);
    if (!aimed) return false;
    const auto it = state.units.find(aimed->id);
    return it != state.units.end() && hidden(state, it->second, viewer);
}

bool can_shoot(const world::World& world, const state::Unit& unit) {
    if (!unit.in_woods) return true;
    const Forest* forest = world.forest(unit.kind);
    if (!forest) return true;
    return world.map().grid.open_within(unit.position, forest->edge_band_m);
}

float reveal_s(const world::World& world, const state::State& state, const state::Unit& unit, const Forest& forest) {
    // A card bonus may be negative: a 3 s trait with a bonus of -5 gives 0, not -2.
    return core::num::fmax(forest.reveal_after_attack_s + card(world, state, unit, CardStat::RevealAfterAttack), 0.0f);
}

std::uint64_t revealed_after_attack(const world::World& world, const state::State& state, const state::Unit& unit) {
    const Forest* forest = world.forest(unit.kind);
    if (!forest) return unit.revealed_until;
    const std::uint64_t until = core::num::tick_add(state.tick, world.ticks(reveal_s(world, state, unit, *forest)));
    // The later end wins, so a short reveal cannot cut off a longer one still running.
    return std::max(unit.revealed_until, until);
}

std::optional<std::uint64_t> ambush_after(const world::World& world, const state::State& state,
                                          const state::Unit& unit) {
    const Forest* forest = world.forest(unit.kind);
    // Written as a negated comparison so that a bonus that is not a number also opens no window.
    if (!forest || !(card(world, state, unit, CardStat::Ambush) > 0.0f)) return std::nullopt;
    return core::num::tick_add(state.tick, world.ticks(forest->ambush_s));
}

std::optional<Ambush> ambush(const world::World& world, const state::State& state, const state::Unit& attacker,
                             const Owner& victim) {
    const Forest* forest = world.forest(attacker.kind);
    if (!forest || !hidden(state, attacker, victim)) return std::nullopt;
    Ambush out;
    out.until = ambush_after(world, state, attacker);
    const float slow = card(world, state, attacker, CardStat::AmbushSlow);
    if (slow > 0.0f) {
        // The factor is the share left after the slow: a bonus of 0.3 gives 0.7, and 1.5 stops at
        // 0 instead of going negative.
        const float factor = core::num::fmin(core::num::fmax(1.0f - slow, 0.0f), 1.0f);
        out.slow = state::SlowHit{world.ticks(forest->ambush_slow_s), factor};
    }
    return out;
}

}  // namespace sim::forest
