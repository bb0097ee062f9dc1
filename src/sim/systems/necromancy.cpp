/*
 * Picks which of a tick's dead come back and for which seat, then puts them on the field. Choosing
 * only reads the units, draws from the generator and lists the risings; a second pass turns that
 * list into units and events. The state is moved through both. Since nothing is raised while
 * choices are made, a unit raised this tick cannot act as necromancer for another of the same
 * tick's dead.
 */
#include "sim/systems/necromancy.h"

#include <optional>
#include <utility>

#include "core/num.h"
#include "data/model/unit.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/spatial.h"
#include "sim/systems/powers/raise.h"

namespace sim::systems::necromancy {

namespace {

using data::model::progression::CardStat;
using data::model::progression::Necromancy;

// The widest reach of any necromancer in the data; 0 when no faction has
// the trait. A NaN radius is ignored rather than making every search empty.
float widest_reach(const world::World& world) {
    float reach = 0.0f;
    for (const auto& [key, faction] : world.data().factions)
        if (faction.necromancy) reach = core::num::fmax(reach, faction.necromancy->radius_m);
    return reach;
}

// A uniform value in [0, 1) from the top 24 bits of one output.
float draw(state::State& state) {
    // The shift leaves 24 bits, which a float holds exactly, so the largest result is (2^24 - 1) /
    // 2^24, still below 1. Converting all 32 bits could round up to 1.
    return static_cast<float>(state.rng.next_u32() >> 8) * 0x1p-24f;
}

// Both pointers borrow, one from the state's units and one from the world's data, so use them
// before the state is moved or its units change.
struct Necromancer {
    const state::Unit* unit = nullptr;
    const Necromancy* trait = nullptr;
    float distance = 0;
};

std::optional<Necromancer> nearest(const world::World& world, const state::State& state,
                                   const spatial::SpatialIndex& index, const state::Unit& fallen, float reach) {
    std::optional<Necromancer> best;
    for (const state::UnitId id : index.near(fallen.position, reach)) {
        const auto it = state.units.find(id);
        if (it == state.units.end()) continue;
        const state::Unit& u = it->second;
        if (!u.owner.seat) continue;
        const std::uint8_t seat = *u.owner.seat;
        // A seat never raises its own dead.
        if (fallen.owner.seat == seat) continue;
        if (seat >= state.players.size() || !state.players[seat].in_match) continue;
        const auto* faction = world.faction(u.kind);
        if (!faction || !faction->necromancy) continue;
        const float d = map::geometry::length(u.position - fallen.position);
        // The index was searched with the widest reach of any faction, so the unit's own radius is
        // tested here. Written as a negation, the test also drops a NaN distance or radius.
        if (!(d <= faction->necromancy->radius_m)) continue;
        // Ids come in ascending order, so only a strictly nearer one wins.
        if (!best || core::num::total_cmp(d, best->distance) < 0) best = Necromancer{&u, &*faction->necromancy, d};
    }
    return best;
}

}  // namespace

bool raisable(const world::World& world, const std::string& kind) {
    const auto* def = world.unit_def(kind);
    if (!def || def->stats.has_class(data::model::unit::ClassTag::MythUnit)) return false;
    for (const auto& era : world.data().rules.boss.eras)
        if (era.unit == kind) return false;
    return true;
}

Chosen choose(const world::World& world, state::State state, const std::vector<std::pair<state::Unit, ids::Owner>>& killed) {
    Chosen out;
    const float reach = widest_reach(world);
    std::vector<const state::Unit*> candidates;
    if (reach > 0.0f)
        for (const auto& [unit, killer] : killed)
            if (raisable(world, unit.kind)) candidates.push_back(&unit);
    if (candidates.empty()) {
        out.state = std::move(state);
        return out;
    }

    const auto& data = world.data();
    const std::uint64_t now = state.tick;
    const spatial::SpatialIndex index = spatial::SpatialIndex::build(state.units);
    for (const state::Unit* fallen : candidates) {
        const auto found = nearest(world, state, index, *fallen, reach);
        if (!found) continue;
        const state::Unit& necro = *found->unit;
        const float chance = found->trait->chance + rules::heroes::bonus(data, state, necro, CardStat::NecromancyChance);
        const float duration =
            found->trait->duration_s + rules::heroes::bonus(data, state, necro, CardStat::RaisedDuration);
        Rising rising{found->trait->unit, fallen->position, core::num::tick_add(now, world.ticks(duration)),
                      *necro.owner.seat};
        // Drawn whatever the chance is, so a chance of 0 still uses up one draw. The comparison is
        // strict: 0 always fails, 1 always succeeds, and 0.25 fails on a draw of exactly 0.25.
        const float u = draw(state);
        if (chance > u) out.risings.push_back(std::move(rising));
    }
    out.state = std::move(state);
    return out;
}

Risen rise(const world::World& world, state::State state, const std::vector<Rising>& risings) {
    Risen out;
    for (const Rising& r : risings) {
        // Read before the state is moved away. If no unit has this id after the raise, nothing was
        // produced and no event is reported.
        const state::UnitId first{state.next_id};
        state = powers::raise(world, std::move(state), r.seat, r.position, 0.0f, r.kind, 1, r.until);
        if (state.units.contains(first)) out.events.push_back(event::Event{event::Event::Raised{first, r.seat, r.position}});
    }
    out.state = std::move(state);
    return out;
}

Risen advance(const world::World& world, state::State state, const std::vector<std::pair<state::Unit, ids::Owner>>& killed) {
    Chosen chosen = choose(world, std::move(state), killed);
    return rise(world, std::move(chosen.state), chosen.risings);
}

}  // namespace sim::systems::necromancy
