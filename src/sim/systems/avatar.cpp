/*
 * Compares the timer in each player's avatar state with the current tick and, once it is reached,
 * puts the avatar into Standing; an avatar already standing is left alone.
 */
#include "sim/systems/avatar.h"

#include <utility>
#include <variant>

namespace sim::systems::avatar {

Advanced advance(state::State state) {
    using state::AvatarState;
    const std::uint64_t now = state.tick;
    std::vector<event::Event> events;
    for (state::PlayerState& player : state.players) {
        auto& where = player.avatar.value;
        if (const auto* walk = std::get_if<AvatarState::Walking>(&where)) {
            if (walk->arrives > now) continue;
            const map::island::Spot to = walk->to;
            where = AvatarState::Standing{to};
            // Reads the copy `to`, since assigning `where` has destroyed the Walking value that
            // `walk` points to.
            events.emplace_back(event::Event::AvatarArrived{player.seat, to});
        } else if (const auto* held = std::get_if<AvatarState::Held>(&where)) {
            if (held->until > now) continue;
            where = AvatarState::Standing{map::island::Spot{map::island::Spot::Centre{held->level}}};
        }
    }
    return {std::move(state), std::move(events)};
}

}  // namespace sim::systems::avatar
