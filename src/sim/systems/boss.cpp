/*
 * Keeps the boss cycle in `state.boss`: spawn swaps a due `next_at` for a `current` unit id, and
 * settle swaps it back once that id is missing from `state.units`. Within a tick settle therefore
 * has to run after the dead are removed, and with the events that record their deaths, because it
 * finds the killer nowhere else.
 */
#include "sim/systems/boss.h"

#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "core/num.h"

namespace sim::systems::boss {

Result spawn(const world::World& world, state::State state) {
    state::BossState& boss = state.boss;
    if (!state.phase.is_battle() || boss.current || !boss.next_at || state.tick < *boss.next_at)
        return {std::move(state), {}};
    const auto* era = world.data().rules.boss.era(boss.number);
    if (era == nullptr) return {std::move(state), {}};
    const auto hp = world.base_hp(era->unit);
    // The last id is never handed out, so the next id cannot wrap onto ids
    // already in use; the boss then waits like one of an unknown kind.
    if (!hp || state.next_id == std::numeric_limits<std::uint32_t>::max()) return {std::move(state), {}};

    state::Unit unit;
    unit.id = state::UnitId{state.next_id};
    unit.kind = era->unit;
    unit.owner = ids::Owner::neutral();
    unit.position = world.map().centre;
    unit.post = world.map().centre;
    unit.hp = *hp;
    state.next_id += 1;
    // `next_at` and `current` change together, so the checks at the top turn away a second boss
    // while this one lives.
    boss.next_at.reset();
    boss.current = unit.id;
    state.units.insert_or_assign(unit.id, std::move(unit));
    return {std::move(state), {event::Event{event::Event::BossAppeared{boss.number}}}};
}

Result settle(const world::World& world, state::State state, std::span<const event::Event> tick_events) {
    state::BossState& boss = state.boss;
    if (!boss.current || state.units.contains(*boss.current)) return {std::move(state), {}};
    const auto& rules = world.data().rules.boss;

    std::optional<std::uint8_t> killer;
    for (const event::Event& e : tick_events) {
        const auto* died = std::get_if<event::Event::UnitDied>(&e.value);
        if (died != nullptr && died->unit == *boss.current && died->killer && !died->killer->is_neutral()) {
            killer = died->killer->seat;
            break;
        }
    }

    std::vector<event::Event> events;
    if (killer) {
        const std::uint64_t until = core::num::tick_add(state.tick, world.ticks(rules.blessing_s));
        for (state::PlayerState& p : state.players) {
            // A killer who has left the match still gets the BossSlain event below, but no gold or
            // blessings.
            if (p.seat != *killer || !p.in_match) continue;
            p.gold += static_cast<float>(rules.gold);
            if (const auto* era = rules.era(boss.number)) p.blessings = p.blessings.granted(era->blessings, until);
            break;
        }
        events.push_back(event::Event{event::Event::BossSlain{*killer, boss.number}});
    }
    boss.next_at = core::num::tick_add(state.tick, world.ticks(rules.respawn_s));
    boss.current.reset();
    // Raised only after the era lookup and the event have used it: slaying boss 2 grants the
    // blessings of era(2) and reports 2, and the next spawn asks for era(3).
    boss.number += 1;
    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::boss
