#include "sim/systems/forest.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/num.h"
#include "sim/forest.h"
#include "sim/geometry.h"
#include "sim/heroes.h"
#include "sim/map/grid.h"
#include "sim/modifiers.h"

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
        if (geometry::length(other.position - unit.position) <= trait.detect_radius_m)
            mask = static_cast<std::uint8_t>(mask | sim::forest::party_bit(other.owner));
    }
    for (const state::Reveal& reveal : context.state.reveals) {
        if (!(reveal.until > context.state.tick)) continue;
        // A seat's own reveals light up its enemies, not its hiding units.
        if (unit.owner.seat == reveal.seat) continue;
        if (geometry::length(unit.position - reveal.at) <= reveal.radius_m)
            // party_bit gives seats past 6 no bit, so a stray seat number
            // can neither overflow the mask nor pose as the neutral side.
            mask = static_cast<std::uint8_t>(mask | sim::forest::party_bit(Owner::of_seat(reveal.seat)));
    }
    return mask;
}

}  // namespace

state::Unit settle(const Context& context, const state::Unit& unit, const Forest& trait) {
    const world::World& world = context.world;
    const state::State& state = context.state;
    state::Unit out = unit;

    const bool in_woods = on_woods(world.map().grid, unit.position);
    out.detected_by = in_woods ? detectors(context, unit, trait) : 0;

    if (unit.in_woods && !in_woods) {
        if (const auto until = sim::forest::ambush_after(world, state, unit))
            out.ambush_until = std::max(out.ambush_until, *until);
    }
    out.in_woods = in_woods;

    if (in_woods && out.revealed_until <= state.tick && out.detected_by == 0) {
        const float share = heroes::bonus(world.data(), state, out, CardStat::HiddenRegen);
        if (share > 0.0f) {
            const float full = modifiers::max_hp(world, state, out);
            const float healed = out.hp + share * full * world.dt();
            out.hp = core::num::fmin(healed, core::num::fmax(full, out.hp));
        }
    }
    return out;
}

state::State advance(const world::World& world, state::State state) {
    std::vector<std::pair<ids::UnitId, const Forest*>> hiders;
    for (const auto& [id, unit] : state.units)
        if (const Forest* trait = world.forest(unit.kind)) hiders.emplace_back(id, trait);
    if (hiders.empty()) return state;

    const spatial::SpatialIndex index = spatial::SpatialIndex::build(state.units);
    const Context context{world, state, index};
    std::vector<state::Unit> settled;
    settled.reserve(hiders.size());
    for (const auto& [id, trait] : hiders) settled.push_back(settle(context, state.units.at(id), *trait));

    // Written only now: every unit above read the state as it was found.
    for (std::size_t i = 0; i < hiders.size(); ++i) state.units.at(hiders[i].first) = std::move(settled[i]);
    return state;
}

}  // namespace sim::systems::forest
