#include "sim/systems/disasters.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/toss.h"

namespace sim::systems::disasters {

namespace {

std::uint64_t tick_sub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// A value in [0, 1) from the top 24 bits of the next output, so that every
// value is exact in a float.
float unit_draw(rng::Pcg32& rng) {
    constexpr float two_to_minus_24 = 5.9604644775390625e-8f;
    return static_cast<float>(rng.next_u32() >> 8) * two_to_minus_24;
}

// The seats' units that stand in the centre zone, ascending id. Neutral
// units (the guards, the camps, the boss) are the disaster's own side and
// are left alone; a unit exactly on the rim is inside.
std::vector<state::UnitId> in_zone(const world::World& world, const state::State& state) {
    const Vec2 centre = world.map().centre;
    const float radius = world.map().centre_zone_radius_m;
    std::vector<state::UnitId> ids;
    for (const auto& [id, unit] : state.units) {
        if (unit.owner.is_neutral()) continue;
        if (map::geometry::length(unit.position - centre) <= radius) ids.push_back(id);
    }
    return ids;
}

}  // namespace

Shaken advance(const world::World& world, state::State state) {
    if (!state.phase.is_battle()) return {std::move(state), {}, {}};

    const auto& rules = world.data().rules.disaster;
    // A disaster of no shocks could never run its course: the clock would be
    // wound on every tick and the warning repeated for nothing. Such rules
    // bring no disaster at all.
    if (rules.shocks == 0) {
        state = systems::toss::thrown(std::move(state), {});
        return {std::move(state), {}, {}};
    }

    const std::uint64_t now = state.tick;
    Shaken out;

    const bool warn = !state.disaster.warned && now >= tick_sub(state.disaster.next_at, world.ticks(rules.warning_s));
    if (warn) {
        const float seconds = static_cast<float>(tick_sub(state.disaster.next_at, now)) /
                              static_cast<float>(world.tick_rate());
        out.events.push_back(event::Event{event::Event::DisasterWarning{rules.name, seconds}});
    }

    const std::uint64_t shock_at = core::num::tick_add(
        state.disaster.next_at, core::num::tick_mul(state.disaster.shocks, world.ticks(rules.shock_interval_s)));
    const bool shock = state.disaster.shocks < rules.shocks && now >= shock_at;

    std::vector<std::pair<state::UnitId, state::Toss>> throws;
    if (shock) {
        const std::vector<state::UnitId> struck = in_zone(world, state);
        for (const state::UnitId id : struck) {
            const float amount = rules::modifiers::max_hp(world, state, state.units.at(id)) * rules.max_hp_fraction;
            out.strikes.push_back(
                rules::Strike{std::nullopt, state::Target::unit(id), amount, ids::Owner::neutral()});
        }
        if (rules.toss_m > 0.0f) {
            for (const state::UnitId id : struck) {
                // Both draws are made for every unit in the zone, thrown or
                // not, so the generator moves the same way on every machine.
                const float d = unit_draw(state.rng);
                const float a = unit_draw(state.rng);
                const float strength = (d * 0.8f + 0.6f) * rules.toss_m;
                const float angle = a * 6.2831855f;
                const Vec2 heading{std::cos(angle), std::sin(angle)};
                const state::Unit& unit = state.units.at(id);
                // Pushed from one metre behind, so the unit flies along the
                // drawn heading.
                const systems::toss::Push push{unit.position - heading, strength, ids::Owner::neutral()};
                if (auto t = systems::toss::toss(world, now, unit, push)) throws.emplace_back(id, *t);
            }
        }
        state.disaster.shocks += 1;
        out.events.push_back(event::Event{event::Event::DisasterStruck{rules.name, state.disaster.shocks}});
    }

    state = systems::toss::thrown(std::move(state), throws);

    if (state.disaster.shocks >= rules.shocks) {
        // The next disaster is measured from this one's first shock, not its
        // last.
        state.disaster.next_at = core::num::tick_add(state.disaster.next_at, world.ticks(rules.interval_s));
        state.disaster.shocks = 0;
        state.disaster.warned = false;
    } else if (warn) {
        state.disaster.warned = true;
    }

    out.state = std::move(state);
    return out;
}

}  // namespace sim::systems::disasters
