// The local hero's powers as the power bar lists them, slot by slot. The
// bar, the battle's click handler, the drawn cursor and the aiming sigils
// all ask this one query, so they agree on which power sits in which slot
// and whether it is ready.
//
//   const auto bar = abilities::abilities(scene.frame ? &scene.frame->own : nullptr, scene.time, game);
#pragma once

#include <string>
#include <vector>

#include "client/battle/fx/colour.h"
#include "client/config/game.h"
#include "sim/state/player.h"

namespace client::hud::abilities {

// One slot's power; rebuilt whenever needed, never kept between frames.
struct Ability {
    std::string power;  // the key in the game data's powers, and the icon's name
    std::string title;  // its display name; the key when the data lacks it
    battle::fx::Colour colour;
    float left_s = 0;   // seconds until it may be cast again, never below 0
    float share = 0;    // the part of the cooldown still to run, 0..1
    bool operator==(const Ability&) const = default;
};

inline constexpr std::size_t slot_count = 4;

// At most four entries in slot order: the hero's first power, then the
// chosen cards' powers in the order chosen, then any other power the
// player holds in key order; each once, and only with a cooldown entry.
// `now` is the play head in ticks. Empty without a player state.
std::vector<Ability> abilities(const sim::state::PlayerState* own, double now, const config::Game& game);

}  // namespace client::hud::abilities
