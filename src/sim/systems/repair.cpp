/*
 * Carries out repair orders in separate passes over one tick. `advance` first lets `decide` judge
 * each unit on the state as it came in, then groups the units in reach by building, sums their
 * work, raises the hit points, and finally has `next_unit` write the results into the units.
 * Because decisions are fixed before any hit points change, the order of the units cannot alter
 * who walks, works or drops out. `check` applies similar conditions when an order is given, and
 * `decide` tests them again each tick because they may cease to hold.
 */
#include "sim/systems/repair.h"

#include <map>
#include <utility>
#include <variant>
#include <vector>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::repair {

namespace {

using data::model::progression::CardStat;
using state::Order;
using state::Structure;
using state::Unit;
using Kind = Decision::Kind;

// A building that has just been hit cannot be mended for a while, so that
// repair does not simply cancel an attack.
bool paused(const world::World& world, const state::State& state, const Structure& structure, const Trait& trait) {
    // With a hit at tick 100 and a pause of 60 ticks, work is barred up to tick 159 and possible
    // again at 160. A building without a recorded hit is not paused.
    if (!structure.last_hit) return false;
    return state.tick < core::num::tick_add(*structure.last_hit, world.ticks(trait.pause_after_hit_s));
}

}  // namespace

const Trait* skill(const world::World& world, const Unit& unit) {
    const auto* faction = world.faction(unit.kind);
    return faction && faction->repair ? &*faction->repair : nullptr;
}

Health damaged(const world::World& world, const state::State& state, const Structure& structure) {
    const float max_hp = rules::modifiers::structure_max_hp(world, state, structure);
    return Health{structure.hp < max_hp, max_hp};
}

std::optional<std::string> check(const world::World& world, const state::State& state, std::uint8_t seat,
                                 std::span<const ids::UnitId> units, ids::StructureId structure) {
    // Ownership is settled for the whole list before any skill is looked at, so a foreign unit
    // decides the reason wherever it stands in the list. It also proves that each id exists, which
    // the `at` in the next loop relies on.
    for (const ids::UnitId id : units) {
        const auto it = state.units.find(id);
        if (it == state.units.end() || it->second.owner != ids::Owner::of_seat(seat)) {
            return "orders can only be given to your own units";
        }
    }
    for (const ids::UnitId id : units) {
        if (!skill(world, state.units.at(id))) return "only dwarves can repair buildings";
    }
    const auto it = state.structures.find(structure);
    if (it == state.structures.end() || !it->second.standing || it->second.seat != seat) {
        return "only your own standing buildings can be repaired";
    }
    if (!damaged(world, state, it->second).damaged) return "that building is not damaged";
    return std::nullopt;
}

std::optional<Decision> decide(const world::World& world, const state::State& state, const Unit& unit) {
    const auto* order = std::get_if<Order::Repair>(&unit.order.value);
    if (!order) return std::nullopt;
    // Starts as Drop, so each early return below ends the order; only a unit that passes all the
    // tests gets another kind.
    Decision decision{Kind::Drop, order->structure, {}};
    // Must come before the seat is read below, as a neutral owner has none to dereference.
    if (unit.owner.is_neutral()) return decision;
    const auto it = state.structures.find(order->structure);
    if (it == state.structures.end()) return decision;
    const Structure& s = it->second;
    if (!s.standing || s.seat != *unit.owner.seat || !skill(world, unit) || !damaged(world, state, s).damaged) {
        return decision;
    }
    // The gap runs from edge to edge: centres 6 m apart with radii of 4 and 0.5 leave 1.5, so the
    // unit walks. At a gap of exactly 1 it is in reach.
    const float gap = map::geometry::length(unit.position - s.position) -
                      rules::structure_def(world.data(), s.kind).radius_m - world.unit_radius(unit.kind);
    decision.kind = gap > 1.0f ? Kind::Walk : Kind::Reach;
    decision.to = s.position;
    return decision;
}

Unit next_unit(Unit unit, const std::optional<Decision>& decision, const Context& context) {
    if (!decision) {
        unit.repairing = false;
        return unit;
    }
    switch (decision->kind) {
        case Kind::Walk:
            // The order stays in place, so `decide` judges the distance anew next tick.
            unit.goal = decision->to;
            unit.repairing = false;
            break;
        case Kind::Reach:
            // The flag tells whether the unit worked this tick, so a unit
            // that finished the building shows its last bit of work too.
            if (context.whole.contains(decision->structure)) unit.order = Order{Order::Idle{}};
            // Clearing the goal ends the approach. The order remains while the building is still
            // damaged, even for a unit that found no repairer's place.
            unit.goal.reset();
            unit.repairing = context.repairers.contains(unit.id);
            break;
        case Kind::Drop:
            unit.order = Order{Order::Idle{}};
            unit.goal.reset();
            unit.repairing = false;
            break;
    }
    return unit;
}

state::State advance(const world::World& world, state::State state) {
    std::map<ids::UnitId, Decision> decisions;
    bool any_repairing = false;
    for (const auto& [id, unit] : state.units) {
        if (auto d = decide(world, state, unit)) decisions.emplace(id, *d);
        any_repairing = any_repairing || unit.repairing;
    }
    // With no repair orders left, a unit may still carry the flag from an earlier tick; the passes
    // below must then run once more to clear it.
    if (decisions.empty() && !any_repairing) return state;

    // The units at each building, in ascending id order.
    std::map<ids::StructureId, std::vector<const Unit*>> groups;
    // The pointers refer into `state.units`, so that map must not change before the last loop of
    // this function.
    for (const auto& [id, d] : decisions) {
        if (d.kind == Kind::Reach) groups[d.structure].push_back(&state.units.at(id));
    }

    Context context;
    std::map<ids::StructureId, float> sums;
    for (const auto& [sid, units] : groups) {
        const Structure& s = state.structures.at(sid);
        std::uint32_t counted = 0;
        float sum = 0.0f;
        for (const Unit* u : units) {
            // A unit that cannot work now does not hold a repairer's place.
            if (rules::modifiers::stunned(state, *u)) continue;
            const Trait* trait = skill(world, *u);
            if (!trait) continue;
            // Places go to the lowest ids: with a maximum of 2 and three able units, the third
            // sees `counted` at 2 and does nothing.
            const bool works = counted < trait->max_repairers && !paused(world, state, s, *trait);
            ++counted;
            if (!works) continue;
            // A bonus below -1 stops the work instead of turning it into damage. A bonus of 0.25,
            // 4 hit points per second and a tick of 0.05 s add 1.25 * 4 * 0.05 = 0.25.
            const float speed = core::num::fmax(0.0f, 1.0f + rules::heroes::bonus(world.data(), state, *u,
                                                                          CardStat::RepairSpeed));
            sum += speed * trait->hp_per_second * world.dt();
            context.repairers.insert(u->id);
        }
        sums.emplace(sid, sum);
    }

    for (const auto& [sid, sum] : sums) {
        if (!(sum > 0.0f)) continue;
        Structure& s = state.structures.at(sid);
        const float max_hp = rules::modifiers::structure_max_hp(world, state, s);
        // Never above the maximum, and never lowered when already above it.
        s.hp = core::num::fmin(s.hp + sum, core::num::fmax(max_hp, s.hp));
    }
    // Has to follow the loop that raises the hit points, or a building finished this tick would
    // keep its repairers for another one.
    for (const auto& [sid, units] : groups) {
        if (!damaged(world, state, state.structures.at(sid)).damaged) context.whole.insert(sid);
    }

    // Uses the stored decisions. Deciding again here would turn Reach into Drop for a building
    // just made whole, and its repairers would lose the flag for their last tick of work.
    for (auto& [id, unit] : state.units) {
        const auto it = decisions.find(id);
        unit = next_unit(std::move(unit), it == decisions.end() ? std::nullopt : std::optional(it->second), context);
    }
    return state;
}

}  // namespace sim::systems::repair
