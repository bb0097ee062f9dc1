/*
 * Deals all hits of one tick and then gives the survivors what those hits leave behind. `resolve`
 * drives it: it collects the burn strikes and the fall strikes, lets `launch` part the
 * projectiles, and notes slows, burns and hit counts with `records`. Next it runs every hit
 * through the ledger, and last it writes buffs and rage and filters the structures. The collecting
 * has to come first, because the ledger takes the unit and structure maps out of the state.
 */
#include "sim/systems/damage/hits.h"

#include <algorithm>
#include <map>
#include <optional>
#include <variant>

#include "core/num.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/damage/ledger.h"
#include "sim/systems/toss.h"
#include "sim/systems/upkeep/upkeep.h"

namespace sim::systems::damage::hits {

namespace {

using rules::Strike;

struct SlowRecord {
    state::UnitId unit;
    state::SlowHit slow;
};

struct BurnRecord {
    state::UnitId unit;
    state::BurnHit burn;
    ids::Owner owner;
};

// The after-effects are worked out from the hits as they were handed in,
// before any damage, so that what a hit leaves behind does not depend on
// who else was hit first.
struct Records {
    std::vector<SlowRecord> slows;
    std::vector<BurnRecord> burns;
    // Strikes and arrived projectiles aimed at each unit, whatever their damage. Burn strikes are
    // not handed to `records`, so burning builds no rage.
    std::map<state::UnitId, std::uint64_t> counts;
};

// Null for a structure. The pointer leads into the target passed in, so it must not outlive it.
const state::UnitId* unit_target(const state::Target& target) {
    const auto* u = std::get_if<state::Target::Unit>(&target.value);
    return u ? &u->id : nullptr;
}

Records records(const std::vector<Strike>& strikes, const std::vector<state::Projectile>& arrived) {
    Records r;
    for (const Strike& s : strikes) {
        const state::UnitId* id = unit_target(s.target);
        if (!id) continue;
        if (s.slow) r.slows.push_back({*id, *s.slow});
        ++r.counts[*id];
    }
    for (const state::Projectile& p : arrived) {
        const state::UnitId* id = unit_target(p.target);
        if (!id) continue;
        if (p.slow) r.slows.push_back({*id, *p.slow});
        if (p.burn) r.burns.push_back({*id, *p.burn, p.owner});
        ++r.counts[*id];
    }
    return r;
}

// A new timed effect replaces only an identical one; an effect that differs
// in any value stands beside it.
void put_buff(state::Unit& unit, const state::BuffEffect& effect, std::uint64_t until) {
    // The new end tick replaces the old one even if the old one was later. Two slows of factor 0.5
    // leave one buff, while 0.5 and 0.7 leave two side by side.
    std::erase_if(unit.buffs, [&](const state::Buff& b) { return b.effect == effect; });
    unit.buffs.push_back(state::Buff{effect, until});
}

void apply_rage(const world::World& world, state::State& state, const std::map<state::UnitId, std::uint64_t>& counts,
                std::uint64_t now) {
    for (const auto& [id, n] : counts) {
        const auto it = state.units.find(id);
        if (it == state.units.end()) continue;
        const auto* faction = world.faction(it->second.kind);
        if (!faction || !faction->rage) continue;
        state::Unit& u = it->second;
        // Stacks whose time is up count as none. With 3 stacks and 2 hits a unit goes to 5, or to
        // 2 if `rage_until` is already reached, and the cap is applied after that.
        const std::uint64_t current = u.rage_until > now ? u.rage : 0;
        const std::uint64_t cap = rules::modifiers::rage_cap(world, state, u);
        // Counted in 64 bits: the cap is 32-bit, so the sum cannot wrap.
        u.rage = static_cast<std::uint32_t>(std::min(current + n, cap));
        u.rage_until = core::num::tick_add(now, world.ticks(faction->rage->duration_s));
    }
}

}  // namespace

std::vector<Strike> burn_strikes(const world::World& world, const state::State& state) {
    std::vector<Strike> out;
    const float dt = world.dt();
    for (const auto& [id, u] : state.units) {
        for (const state::Buff& b : u.buffs) {
            const auto* burn = std::get_if<state::BuffEffect::Burn>(&b.effect.value);
            if (!burn || !b.active(state.tick)) continue;
            // A burn of 20 per second at a `dt` of 0.05 s takes 1 hit point this tick. The strike
            // carries no slow.
            out.push_back(Strike{std::nullopt, state::Target::unit(id), burn->dps * dt, burn->owner});
        }
    }
    return out;
}

Flight launch(state::State state, std::span<const state::Shot> shots) {
    Flight flight;
    const std::uint64_t now = state.tick;
    std::vector<state::Projectile> flying;
    // An arrival tick equal to now counts as arrived, so a shot can be fired and land in one tick
    // without ever being stored among the state's projectiles.
    auto place = [&](state::Projectile p) {
        if (p.arrives <= now)
            flight.arrived.push_back(std::move(p));
        else
            flying.push_back(std::move(p));
    };
    for (state::Projectile& p : state.projectiles) place(std::move(p));
    std::uint32_t id = state.next_projectile_id;
    for (const state::Shot& s : shots) {
        place(state::Projectile{s.slow, s.burn, s.target, s.at, s.fired_at, s.arrives, id, s.damage, s.owner, s.kind});
        // Every shot uses up a number, also one that lands at once, so the counter moves by the
        // number of shots and not by how many fly on.
        ++id;
    }
    state.projectiles = std::move(flying);
    state.next_projectile_id = id;
    flight.state = std::move(state);
    return flight;
}

Struck resolve(const world::World& world, state::State state, std::vector<Strike> strikes,
               std::span<const state::Shot> shots) {
    const std::uint64_t now = state.tick;
    // Read before any after-effect is written, so a burn that arrives this tick does its first
    // damage on a later one.
    const std::vector<Strike> burning = burn_strikes(world, state);
    // Added before `records` runs, so a fall counts towards rage like any other strike.
    for (const Strike& s : systems::toss::land(world, state)) strikes.push_back(s);

    Flight flight = launch(std::move(state), shots);
    state = std::move(flight.state);
    const Records recs = records(strikes, flight.arrived);

    namespace damage = systems::damage;
    // From here until the maps are moved back, the state holds no usable units or structures;
    // nothing in between may read them.
    damage::Ledger ledger{std::move(state.units), std::move(state.structures), {}, {}};
    for (const Strike& s : strikes) ledger = damage::hit(std::move(ledger), s, now);
    for (const Strike& s : burning) ledger = damage::hit(std::move(ledger), s, now);
    for (const state::Projectile& p : flight.arrived)
        ledger = damage::hit(std::move(ledger), Strike{std::nullopt, p.target, p.damage, p.owner}, now);
    // Has to come before the after-effects: they look units up in the state, and a unit missing
    // here is one that died.
    state.units = std::move(ledger.units);
    state.structures = std::move(ledger.structures);

    // A record whose target died or never existed is skipped.
    for (const SlowRecord& r : recs.slows) {
        const auto it = state.units.find(r.unit);
        if (it == state.units.end()) continue;
        put_buff(it->second, state::BuffEffect{state::BuffEffect::SpeedFactor{r.slow.factor}},
                 core::num::tick_add(now, r.slow.duration));
    }
    for (const BurnRecord& r : recs.burns) {
        const auto it = state.units.find(r.unit);
        if (it == state.units.end()) continue;
        put_buff(it->second, state::BuffEffect{state::BuffEffect::Burn{r.owner, r.burn.dps}},
                 core::num::tick_add(now, r.burn.duration));
    }
    apply_rage(world, state, recs.counts, now);

    std::map<state::StructureId, state::Structure> kept;
    // The rule sees every structure, standing or not, and one for which it returns nothing leaves
    // the state. Ids come in ascending order, which makes the end of `kept` the right hint.
    for (auto& [id, s] : state.structures)
        if (auto next = systems::upkeep::fallen(std::move(s), world, now)) kept.emplace_hint(kept.end(), id, std::move(*next));
    state.structures = std::move(kept);

    return Struck{std::move(state), std::move(ledger.killed), std::move(ledger.razed)};
}

}  // namespace sim::systems::damage::hits
