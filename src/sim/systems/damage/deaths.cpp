/*
 * Turns a tick's lists of dead units and fallen structures into events, gold and corpses. `settle`
 * prices and reports the deaths and adds the gold to the state; `bury` then takes that state with
 * the same list of dead and rebuilds the corpse list. The two share nothing else, and neither
 * changes the list it reads.
 */
#include "sim/systems/damage/deaths.h"

#include <utility>

#include "data/model/unit.h"
#include "sim/systems/damage/ledger.h"

namespace sim::systems::damage::deaths {

namespace {

using event::Event;

// How long a body can still be raised.
constexpr float corpse_life_s = 30.0f;

// Looks through the bosses of all eras, so a kind that is a boss in one era leaves no body in
// another.
bool is_boss(const world::World& world, const std::string& kind) {
    for (const auto& era : world.data().rules.boss.eras)
        if (era.unit == kind) return true;
    return false;
}

}  // namespace

Settled settle(const world::World& world, state::State state, const systems::damage::hits::Killed& killed,
               const systems::damage::hits::Razed& razed, std::optional<std::uint8_t> leader) {
    Settled out;
    std::vector<float> earned(state.players.size(), 0.0f);
    for (const auto& [unit, killer] : killed) {
        const float bounty = systems::damage::bounty(world, unit, leader);
        out.events.push_back(Event{Event::UnitDied{unit.id, unit.owner, killer, bounty}});
        // A neutral killer, or a seat number outside the player list, earns nothing, though the
        // event above still carries the bounty.
        if (killer.seat && *killer.seat < earned.size()) earned[*killer.seat] += bounty;
    }
    for (const auto& [structure, by] : razed)
        out.events.push_back(Event{Event::StructureDestroyed{structure.id, structure.kind, structure.seat, by}});
    // Each seat takes the sum of its kills at once.
    for (std::size_t seat = 0; seat < state.players.size(); ++seat)
        if (state.players[seat].in_match) state.players[seat].gold += earned[seat];
    out.state = std::move(state);
    return out;
}

bool leaves_corpse(const world::World& world, const std::string& kind) {
    const auto* def = world.unit_def(kind);
    return def && !def->summoned && !def->stats.has_class(data::model::unit::ClassTag::MythUnit) &&
           !is_boss(world, kind);
}

state::State bury(const world::World& world, state::State state, const systems::damage::hits::Killed& killed) {
    const std::uint64_t now = state.tick;
    const std::uint64_t span = world.ticks(corpse_life_s);
    // Clamped because the ticks are unsigned: early in a match the subtraction would wrap and drop
    // every old corpse. With a span of 600 at tick 1000 the limit is 400, so a body from tick 400
    // stays and one from 399 goes.
    const std::uint64_t oldest = now > span ? now - span : 0;
    std::vector<state::Corpse> kept;
    for (const state::Corpse& c : state.corpses)
        if (!c.used && c.died >= oldest) kept.push_back(c);
    for (const auto& [unit, killer] : killed)
        if (leaves_corpse(world, unit.kind)) kept.push_back(state::Corpse{unit.position, now, false});
    state.corpses = std::move(kept);
    return state;
}

}  // namespace sim::systems::damage::deaths
