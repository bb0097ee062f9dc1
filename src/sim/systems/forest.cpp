#include "sim/systems/forest.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/num.h"
#include "sim/forest.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/map/grid.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::forest {

namespace {

using data::model::progression::CardStat;
using data::model::progression::Forest;
using ids::Owner;

bool on_woods(const map::grid::Grid& grid, Vec2 position) {
    const auto cell = grid.cell_of(position);
    return cell && grid.terrain_at(cell->column, cell->row).kind == map::grid::Kind::Woods;
}

// The parties that see through the unit's cover this tick. The radius is the
// hiding unit's own trait's, whoever comes near.
std::uint8_t detectors(const Context& context, const state::Unit& unit, const Forest& trait) {
    std::uint8_t mask = 0;
    for (const ids::UnitId id : context.index.near(unit.position, trait.detect_radius_m)) {
        const auto it = context.state.units.find(id);
        if (it == context.state.units.end()) continue;
        const state::Unit& other = it->second;
        if (other.owner == unit.owner) continue;
        if (map::geometry::length(other.position - unit.position) <= trait.detect_radius_m)
            mask = static_cast<std::uint8_t>(mask | sim::forest::party_bit(other.owner));
    }
    for (const state::Reveal& reveal : context.state.reveals) {
        if (!(reveal.until > context.state.tick)) continue;
        // A seat's own reveals light up its enemies, not its hiding units.
        if (unit.owner.seat == reveal.seat) continue;
        if (map::geometry::length(unit.position - reveal.at) <= reveal.radius_m)
            // party_bit gives seats past 6 no bit, so a stray seat number
            // can neither overflow the mask nor pose as the neutral side.
            mask = static_cast<std::uint8_t>(mask | sim::forest::party_bit(Owner::of_seat(reveal.seat)));
    }
    return mask;
}

// What the woods upkeep sets on one unit; the rest of it stays as it was.
struct Settled {
    bool in_woods = false;
    std::uint8_t detected_by = 0;
    std::uint64_t ambush_until = 0;
    float hp = 0;

    void apply(state::Unit& unit) const {
        unit.in_woods = in_woods;
        unit.detected_by = detected_by;
        unit.ambush_until = ambush_until;
        unit.hp = hp;
    }
};

// `settle`, for a unit that `in_woods` tells whether it stands in the woods.
Settled settled(const Context& context, const state::Unit& unit, const Forest& trait, bool in_woods) {
    const world::World& world = context.world;
    const state::State& state = context.state;
    Settled out{in_woods, in_woods ? detectors(context, unit, trait) : std::uint8_t{0}, unit.ambush_until, unit.hp};

    if (unit.in_woods && !in_woods) {
        if (const auto until = sim::forest::ambush_after(world, state, unit))
            out.ambush_until = std::max(out.ambush_until, *until);
    }

    if (in_woods && unit.revealed_until <= state.tick && out.detected_by == 0) {
        // The bonus and the maximum are read off the unit as settled so far.
        state::Unit probe = unit;
        out.apply(probe);
        const float share = rules::heroes::bonus(world.data(), state, probe, CardStat::HiddenRegen);
        if (share > 0.0f) {
            const float full = rules::modifiers::max_hp(world, state, probe);
            const float healed = out.hp + share * full * world.dt();
            out.hp = core::num::fmin(healed, core::num::fmax(full, out.hp));
        }
    }
    return out;
}

}  // namespace

state::Unit settle(const Context& context, const state::Unit& unit, const Forest& trait) {
    state::Unit out = unit;
    settled(context, unit, trait, on_woods(context.world.map().grid, unit.position)).apply(out);
    return out;
}

state::State advance(const world::World& world, state::State state) {
    struct Hider {
        state::Unit* unit;  // its node in the map, which stays put
        const Forest* trait;
        bool in_woods;
    };
    std::vector<Hider> hiders;
    bool any_in_woods = false;
    for (auto& [id, unit] : state.units) {
        if (const Forest* trait = world.forest(unit.kind)) {
            hiders.push_back(Hider{&unit, trait, on_woods(world.map().grid, unit.position)});
            any_in_woods = any_in_woods || hiders.back().in_woods;
        }
    }
    if (hiders.empty()) return state;

    // Only a unit in the woods looks for detectors round it.
    const std::map<ids::UnitId, state::Unit> none;
    const spatial::SpatialIndex index = spatial::SpatialIndex::build(any_in_woods ? state.units : none);
    const Context context{world, state, index};
    std::vector<Settled> results;
    results.reserve(hiders.size());
    for (const Hider& h : hiders) results.push_back(settled(context, *h.unit, *h.trait, h.in_woods));

    // Written only now: every unit above read the state as it was found.
    for (std::size_t i = 0; i < hiders.size(); ++i) results[i].apply(*hiders[i].unit);
    return state;
}

}  // namespace sim::systems::forest
