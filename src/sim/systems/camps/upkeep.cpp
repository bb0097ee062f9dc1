/*
 * Moves each camp between two states: waiting, with `raise_at` set and no guards, and standing,
 * with guard ids and no `raise_at`. respawn makes the first change and clear the second, judging a
 * guard dead when its id is gone from `state.units`. The pack and kind stored at respawn are what
 * clear later uses to find the gold. A camp with neither guards nor `raise_at` is left alone by
 * both.
 */
#include "sim/systems/camps/upkeep.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "core/num.h"
#include "sim/systems/camps/camps.h"

namespace sim::systems::camps::upkeep {

namespace {

bool due(const state::CampState& camp, std::uint64_t now) {
    return camp.guards.empty() && camp.raise_at && now >= *camp.raise_at;
}

}  // namespace

state::State respawn(const world::World& world, state::State state) {
    if (!state.phase.is_battle()) return state;
    const auto& sites = world.map().camps;
    const auto& rules = world.data().rules.camps;
    const std::uint64_t now = state.tick;
    const std::size_t count = std::min(state.camps.size(), sites.size());

    for (std::size_t i = 0; i < count; ++i) {
        if (!due(state.camps[i], now)) continue;
        const systems::camps::Choice choice = systems::camps::choose(world, state.rng, now);
        state::CampState& camp = state.camps[i];
        // Reset before the kind is looked up, so a camp without a kind is not due again and draws
        // no further numbers from the generator.
        camp.raise_at.reset();
        const auto* kind = rules.kind_of(choice.pack, choice.kind);
        if (kind == nullptr) continue;

        auto guards = systems::camps::raise(world, sites[i], *kind, state.next_id);
        // Must follow each camp at once, or the next camp due in this tick would raise guards with
        // the same ids.
        state.next_id += static_cast<std::uint32_t>(guards.size());
        camp.pack = choice.pack;
        camp.kind = choice.kind;
        for (state::Unit& guard : guards) {
            camp.guards.push_back(guard.id);
            const state::UnitId id = guard.id;
            state.units.insert_or_assign(id, std::move(guard));
        }
    }
    return state;
}

Cleared clear(const world::World& world, state::State state, std::span<const event::Event> tick_events) {
    bool lost = false;
    for (const state::CampState& camp : state.camps)
        for (state::UnitId id : camp.guards) lost = lost || !state.units.contains(id);
    if (!lost) return {std::move(state), {}};

    const auto& rules = world.data().rules.camps;
    const std::uint64_t back_at = core::num::tick_add(state.tick, world.ticks(rules.respawn_s));
    std::vector<std::pair<std::uint8_t, std::uint32_t>> spoils;
    std::vector<event::Event> events;

    for (std::size_t i = 0; i < state.camps.size(); ++i) {
        state::CampState& camp = state.camps[i];
        // Without this, a camp already waiting would have its `raise_at` pushed back whenever
        // another camp lost a guard.
        if (camp.guards.empty()) continue;
        std::vector<state::UnitId> living;
        for (state::UnitId id : camp.guards)
            if (state.units.contains(id)) living.push_back(id);
        if (!living.empty()) {
            camp.guards = std::move(living);
            continue;
        }
        // Needs the list as it was before the clear below; guards dropped in earlier ticks are no
        // longer in it and have no say.
        if (auto seat = systems::camps::last_killer(tick_events, camp.guards)) {
            const auto* kind = rules.kind_of(camp.pack, camp.kind);
            const std::uint32_t gold = kind != nullptr ? kind->clear_gold : 0;
            spoils.emplace_back(*seat, gold);
            events.push_back(event::Event{event::Event::CampCleared{
                static_cast<std::uint32_t>(i), *seat, gold, kind != nullptr ? kind->name : std::string{}}});
        }
        camp.guards.clear();
        camp.raise_at = back_at;
    }

    for (state::PlayerState& p : state.players) {
        if (!p.in_match) continue;
        // Whole gold is summed first, wide enough that no sum wraps, and
        // turned into a float once.
        std::uint64_t sum = 0;
        bool paid = false;
        // A seat that cleared two camps worth 30 and 20 in one tick gets a single addition of 50.
        for (const auto& [seat, gold] : spoils)
            if (seat == p.seat) {
                sum += gold;
                paid = true;
            }
        if (paid) p.gold += static_cast<float>(sum);
    }
    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::camps::upkeep
