/*
 * Moves the match from its opening to battle once the opening's time is up, spawning the guards in
 * the same step. In any other phase, or while the opening lasts, the state passes through
 * unchanged with no events.
 */
#include "sim/systems/phase.h"

#include <utility>
#include <variant>

#include "sim/systems/guards.h"

namespace sim::systems::phase {

namespace {

// tick + 1 >= until, without wrapping at the largest tick.
bool opening_over(std::uint64_t tick, std::uint64_t until) { return until == 0 || tick >= until - 1; }

}  // namespace

Advanced advance(const world::World& world, state::State state) {
    const auto* opening = std::get_if<state::Phase::Opening>(&state.phase.value);
    // With an end at tick 100, the change happens while tick 99 is processed.
    if (opening == nullptr || !opening_over(state.tick, opening->until)) return {std::move(state), {}};

    guards::Spawned spawned = guards::spawn(world, std::move(state));
    spawned.state.phase.value = state::Phase::Battle{};
    std::vector<event::Event> events;
    events.reserve(spawned.events.size() + 1);
    events.push_back(event::Event{event::Event::BattleStarted{}});
    for (auto& e : spawned.events) events.push_back(std::move(e));
    return {std::move(spawned.state), std::move(events)};
}

}  // namespace sim::systems::phase
