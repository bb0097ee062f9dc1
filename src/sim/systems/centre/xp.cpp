/*
 * Splits one tick's pool of centre experience among the seats. The leading level is found first,
 * because each claim carries how far its seat lags behind it. The claims go to the payout rule in
 * player order, and the payouts are matched back to the players by index.
 */
#include "sim/systems/centre/xp.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "core/num.h"
#include "sim/systems/centre/centre.h"
#include "sim/rules/xp.h"

namespace sim::systems::centre::xp {

state::State advance(const world::World& world, state::State state) {
    if (!state.phase.is_battle()) return state;
    const auto& data = world.data();
    const auto& rules = data.rules.centre_xp;

    std::uint32_t top = 0;
    bool anyone = false;
    for (const state::PlayerState& p : state.players)
        if (p.in_match) {
            top = anyone ? std::max(top, p.level) : p.level;
            anyone = true;
        }
    if (!anyone) top = 1;

    std::vector<rules::xp::Claim> claims;
    claims.reserve(state.players.size());
    for (const state::PlayerState& p : state.players) {
        const float strength = p.in_match ? systems::centre::strength(world, state, p.seat) : 0.0f;
        // Levels are unsigned, so the comparison stops a wrap: a seat out of the match may stand
        // at level 5 while the top is 3, and gets 0.
        claims.push_back({strength, top > p.level ? top - p.level : 0});
    }

    const float saturation = data.saturation_strength().value_or(std::numeric_limits<float>::infinity());
    const std::vector<float> paid =
        rules::xp::payouts(claims, rules.pool_per_second * world.dt(), saturation, rules.share_exponent,
                    rules.catch_up_per_level);

    const std::size_t count = std::min(paid.size(), state.players.size());
    for (std::size_t i = 0; i < count; ++i) {
        state::PlayerState& p = state.players[i];
        float required = std::numeric_limits<float>::infinity();
        // At the largest level number there is no next level to look up.
        if (p.level < std::numeric_limits<std::uint32_t>::max())
            if (auto next = data.levels.find(p.level + 1); next != data.levels.end())
                required = static_cast<float>(next->second.xp_required);
        // With 95 held, 100 required and a payout of 8, the gain is 5; with 120 held the cap is
        // 120 and the gain 0.
        const float cap = core::num::fmax(required, p.xp);
        const float gain = core::num::fmin(p.xp + paid[i], cap) - p.xp;
        p.xp = p.xp + gain;
        p.xp_rate = gain * static_cast<float>(world.tick_rate());
    }
    return state;
}

}  // namespace sim::systems::centre::xp
