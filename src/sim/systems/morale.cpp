#include "sim/systems/morale.h"

#include <cstdint>
#include <vector>

#include "core/num.h"
#include "sim/geometry.h"
#include "sim/heroes.h"
#include "sim/spatial.h"

namespace sim::systems::morale {

namespace {

using data::model::progression::CardStat;
using data::model::progression::Morale;

// The morale trait that can rally the unit: its kind is known, its faction
// has the trait and some boost lists its model class. None otherwise.
const Morale* rallying_trait(const world::World& world, const state::Unit& unit) {
    const auto* def = world.unit_def(unit.kind);
    if (def == nullptr) return nullptr;
    const auto* faction = world.data().faction_of(*def);
    if (faction == nullptr || !faction->morale || !faction->morale->rallies(def->model)) return nullptr;
    return &*faction->morale;
}

}  // namespace

state::State advance(const world::World& world, state::State state) {
    struct Eligible {
        state::UnitId id;
        const state::Unit* unit;
        const Morale* trait;
    };
    std::vector<Eligible> eligible;
    bool any_rallied = false;
    for (const auto& [id, unit] : state.units) {
        if (const Morale* trait = rallying_trait(world, unit)) eligible.push_back({id, &unit, trait});
        any_rallied = any_rallied || unit.in_morale;
    }
    // Nothing can be or is rallied: spare the neighbour index.
    if (eligible.empty() && !any_rallied) return state;

    const auto& data = world.data();
    const auto index = spatial::SpatialIndex::build(state.units);
    // Judged against the units as they stand now; written once all are judged.
    std::vector<state::UnitId> rallied;
    for (const Eligible& e : eligible) {
        const state::Unit& u = *e.unit;
        const float wanted = core::num::round_half_away(static_cast<float>(e.trait->needed) +
                                                        heroes::bonus(data, state, u, CardStat::MoraleNeeded));
        // A unit is never company enough on its own, whatever the data says.
        const std::uint32_t needed = core::num::sat_cast<std::uint32_t>(core::num::fmax(wanted, 2.0f));
        const float reach = (e.trait->radius_m + heroes::bonus(data, state, u, CardStat::MoraleRadius)) +
                            2.0f * world.unit_radius(u.kind);
        std::uint32_t company = 1;
        for (const state::UnitId other_id : index.near(u.position, reach)) {
            if (other_id == e.id) continue;
            const state::Unit& other = state.units.at(other_id);
            if (other.owner != u.owner || other.kind != u.kind) continue;
            if (geometry::length(other.position - u.position) <= reach) ++company;
        }
        if (company >= needed) rallied.push_back(e.id);
    }

    // Both lists ascend by id, so one walk sets every flag.
    auto next = rallied.begin();
    for (auto& [id, unit] : state.units) {
        const bool on = next != rallied.end() && *next == id;
        if (on) ++next;
        unit.in_morale = on;
    }
    return state;
}

}  // namespace sim::systems::morale
