// The housing a seat's units take up, as the top bar counts it: every unit
// of the seat whose kind the game data holds and that was not summoned,
// each at its kind's housing. Header only, so that the battle's effects
// can read it without the HUD.
#pragma once

#include <cstdint>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"

namespace client::hud::topbar {

inline float housing_used(const battle::scene::Scene& scene, const config::Game& game, std::uint8_t seat) {
    float sum = -0.0f;
    if (!game.world) return 0;
    for (const auto& u : scene.units) {
        if (u.view.owner.seat != seat) continue;
        const auto name = game.kinds.name(u.view.kind);
        if (!name) continue;
        // The same facts as unit_def and housing, found once without a copy of the name.
        const sim::world::KindFacts& facts = game.world->facts(*name);
        if (!facts.def || facts.def->summoned) continue;
        sum += facts.housing.value_or(0.0f);
    }
    // A NaN sum shows as nothing taken.
    return sum > 0 ? sum : 0.0f;
}

}  // namespace client::hud::topbar
