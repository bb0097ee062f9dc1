/*
 * A cast takes two steps: the check yields the power's definition or a refusal sentence, and the
 * cast carries it out. The cast repeats none of the tests, so a caller runs the check first, on
 * the same state. Both work on the seat's powers map, which holds the first tick each held power
 * may be cast again.
 */
#include "sim/systems/powers/powers.h"

#include <utility>

#include "core/num.h"
#include "sim/systems/effects.h"

namespace sim::systems::powers {

namespace {

using data::model::progression::Power;

std::string recharging(const std::string& shown) { return shown + " is still recharging"; }

}  // namespace

core::Result<const Power*, std::string> ready(const std::map<std::string, Power>& powers, const state::State& state,
                                              std::uint8_t seat, const std::string& name) {
    if (!state.phase.is_battle()) return core::unexpected(std::string("abilities can be used once the battle starts"));
    const auto def = powers.find(name);
    const std::string& shown = def != powers.end() ? def->second.name : name;
    const state::PlayerState* player = seat < state.players.size() ? &state.players[seat] : nullptr;
    // The empty iterator made for a missing player is never compared, since the null test below
    // comes first.
    const auto held = player ? player->powers.find(name) : std::map<std::string, std::uint64_t>::const_iterator{};
    if (!player || held == player->powers.end()) return core::unexpected("you do not have the ability " + shown);
    // With a stored tick of 50, tick 49 is refused and tick 50 passes.
    if (state.tick < held->second) return core::unexpected(recharging(shown));
    if (def == powers.end()) return core::unexpected("unknown ability " + name);
    return &def->second;
}

Released release(const world::World& world, state::State state, std::uint8_t seat, const std::string& name,
                 const Power& power, const Aim& aim) {
    auto [next, strikes] = effects::unleash(world, std::move(state), ids::Owner::of_seat(seat), power, aim);
    // The state was moved into the effects, so the tick is read from what they returned.
    const std::uint64_t again = core::num::tick_add(next.tick, world.ticks(power.cooldown_s));
    for (state::PlayerState& player : next.players)
        if (player.seat == seat) player.powers[name] = again;
    event::Event cast{event::Event::PowerCast{seat, name, aim.point, aim.unit}};
    return Released{std::move(next), std::move(strikes), std::move(cast)};
}

}  // namespace sim::systems::powers
