// The housing a seat's units take up, as the top bar counts it: every unit
// of the seat whose kind the game data holds and that was not summoned,
// each at its kind's housing. Header only, so that the battle's effects
// can read it without the HUD.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"

namespace client::hud::topbar {

inline float housing_used(const battle::scene::Scene& scene, const config::Game& game, std::uint8_t seat) {
    if (!game.world) return 0.0f;
    float sum = 0.0f;
    for (const auto& u : scene.units) {
        if (u.view.owner.seat != seat) continue;
        const auto name = game.kinds.name(u.view.kind);
        if (!name) continue;
        const std::string kind(*name);
        const auto def = game.world->data().units.find(kind);
        if (def == game.world->data().units.end() || def->second.summoned) continue;
        sum += game.world->housing(kind);
    }
    return std::max(sum, 0.0f);
}

}  // namespace client::hud::topbar
