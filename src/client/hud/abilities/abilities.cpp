/*
 * Fills the slots from three sources in turn through one local helper, which turns away a key
 * already taken, a key without a cooldown entry and whatever comes after the last slot. The
 * position in the result is the slot number, so reordering the calls to that helper moves powers
 * to other keys.
 */
#include "client/hud/abilities/abilities.h"

#include <algorithm>

namespace client::hud::abilities {

std::vector<Ability> abilities(const sim::state::PlayerState* own, double now, const config::Game& game) {
    std::vector<Ability> out;
    if (!own || !game.world) return out;
    const auto& data = game.world->data();
    const double rate = game.world->tick_rate();
    out.reserve(slot_count);
    const auto take = [&](const std::string& key) {
        if (out.size() == slot_count) return;
        for (const Ability& a : out)
            if (a.power == key) return;
        const auto ready = own->powers.find(key);
        if (ready == own->powers.end()) return;
        Ability a;
        a.power = key;
        const auto p = data.powers.find(key);
        a.title = p == data.powers.end() ? key : p->second.name;
        a.colour = battle::fx::colour_of(data, key);
        // Both figures are ticks, so the tick rate turns their difference into seconds: ready at
        // 300, now 240 and 20 ticks a second give 3 s. A tick already past gives 0.
        a.left_s = static_cast<float>(std::max((static_cast<double>(ready->second) - now) / rate, 0.0));
        const float divisor = p == data.powers.end() ? 1.0f : std::max(p->second.cooldown_s, 0.1f);
        a.share = std::clamp(a.left_s / divisor, 0.0f, 1.0f);
        out.push_back(std::move(a));
    };
    if (const auto hero = data.heroes.find(own->hero); hero != data.heroes.end()) take(hero->second.starter);
    for (const std::string& card : own->cards) take(card);
    for (const auto& [key, ready] : own->powers) take(key);
    return out;
}

}  // namespace client::hud::abilities
