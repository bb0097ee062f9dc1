#include "sim/systems/centre/centre.h"

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::centre {

namespace {

// The seat's shop upgrades to unit hit points; 0 for a seat without a
// player record.
float hp_upgrades(const world::World& world, const state::State& state, std::uint8_t seat) {
    for (const state::PlayerState& p : state.players)
        if (p.seat == seat)
            return rules::modifiers::upgrades_bonus(world.data(), p.upgrades, data::model::world::UpgradeTarget::Units,
                                             data::model::world::UpgradeStat::Hp);
    return 0.0f;
}

}  // namespace

float strength(const world::World& world, const state::State& state, std::uint8_t seat) {
    const auto& map = world.map();
    const auto& rules = world.data().rules;
    const float zone = core::num::fmax(map.centre_zone_radius_m, 1.1920929e-7f);
    const ids::Owner owner = ids::Owner::of_seat(seat);
    const float upgrades = hp_upgrades(world, state, seat);

    float total = 0.0f;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner != owner) continue;
        const float d = map::geometry::length(unit.position - map.centre) / zone;
        // Written as "not within" so that a unit at a position that is not
        // a number counts nowhere rather than poisoning every seat's share.
        if (!(d <= 1.0f)) continue;
        const auto* def = world.unit_def(unit.kind);
        if (def == nullptr) continue;

        const auto& cost = def->stats.cost;
        const float value = cost.food + cost.wood + cost.gold + cost.favor * rules.unit_value.favor_weight;
        const float card = rules::heroes::bonus(world.data(), state, unit, data::model::progression::CardStat::Hp);
        const float full = def->stats.hp * world.flavour(unit.kind).hp * (1.0f + card + upgrades);
        // fmax/fmin drop the NaN of 0 / 0, so a unit whose kind has no hit
        // points adds nothing.
        const float health = core::num::fmin(core::num::fmax(unit.hp / full, 0.0f), 1.0f);
        total += rules.centre_xp.weight(d) * value * health;
    }
    return total;
}

}  // namespace sim::systems::centre
