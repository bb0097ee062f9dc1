/*
 * Works out what one tick does to a single structure or unit: how long a fallen one waits, how
 * much a standing one regains, and what a unit gets from heals that ran out. Each function takes
 * its subject and hands back a new value, so the shared state is only read here. Waits are
 * computed in seconds and stored as absolute ticks through the world's clock.
 */
#include "sim/systems/upkeep/upkeep.h"

#include <limits>
#include <variant>

#include "core/num.h"
#include "sim/rules/heroes.h"
#include "sim/rules/modifiers.h"

namespace sim::systems::upkeep {

using state::StructureKind;

float pillar_downtime_s(const data::model::world::Structure& pillar, std::uint32_t falls) {
    const float cooldown = pillar.rebuild_cooldown_s.value_or(0.0f);
    const float step = pillar.rebuild_step_s.value_or(0.0f);
    // With a cooldown of 60, a step of 15 and two earlier falls the wait is 90 seconds; a maximum
    // of 80 would cut it to 80.
    float delay = cooldown + static_cast<float>(falls) * step;
    if (pillar.rebuild_max_s) delay = core::num::fmin(delay, *pillar.rebuild_max_s);
    return delay;
}

std::optional<state::Structure> fallen(state::Structure structure, const world::World& world, std::uint64_t now) {
    if (structure.standing) return structure;
    const auto& rules = world.data().structures;
    switch (structure.kind) {
        case StructureKind::Tower:
            return std::nullopt;
        case StructureKind::Gate:
            // Scheduled once: a later tick must not push the rebuild back.
            if (!structure.rebuild_at && rules.gate.rebuild_cooldown_s)
                structure.rebuild_at = core::num::tick_add(now, world.ticks(*rules.gate.rebuild_cooldown_s));
            return structure;
        case StructureKind::Pillar:
            // A set rebuild tick also marks this fall as handled, so later ticks neither move the
            // rebuild nor count the fall again.
            if (!structure.rebuild_at) {
                // The delay uses the count before it is raised, so a first fall waits the plain
                // cooldown.
                const float delay = pillar_downtime_s(rules.pillar, structure.falls);
                structure.rebuild_at = core::num::tick_add(now, world.ticks(delay));
                // The count stops at its largest value, since wrapping to 0 would bring back the
                // shortest wait.
                if (structure.falls < std::numeric_limits<std::uint32_t>::max()) ++structure.falls;
            }
            return structure;
        case StructureKind::Wonder:
        case StructureKind::GateTower:
            return structure;
    }
    return structure;
}

state::Structure regenerate(state::Structure structure, const world::World& world, const state::State& state) {
    const float r = rules::heroes::fortified(world.data(), state, structure.seat, rules::heroes::Pick::Regen);
    // Written as a negation so that a NaN rate is turned away too.
    if (!(r > 0.0f) || !structure.standing) return structure;
    const float full = rules::modifiers::structure_max_hp(world, state, structure);
    // The inner maximum lifts the cap to the current value: with a full value of 100, 99.5 plus 1
    // ends at 100, while 120 stays 120.
    structure.hp = core::num::fmin(structure.hp + r * world.dt(), core::num::fmax(full, structure.hp));
    return structure;
}

std::optional<Healed> delayed_heal(const state::Unit& unit, const world::World& world, const state::State& state,
                                   std::uint64_t now) {
    float due = 0.0f;
    for (const state::Buff& buff : unit.buffs) {
        const auto* heal = std::get_if<state::BuffEffect::Heal>(&buff.effect.value);
        // A heal ending exactly on this tick already counts.
        if (heal && buff.until <= now) due += heal->share;
    }
    if (!(due > 0.0f)) return std::nullopt;
    const float full = rules::modifiers::max_hp(world, state, unit);
    return Healed{unit.id, core::num::fmin(unit.hp + due * full, full)};
}

}  // namespace sim::systems::upkeep
