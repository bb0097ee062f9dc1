// What the HUD panels' tests share: the shipped game with a few rules set
// for the case at hand, and a scene holding one frame of the local seat.
#pragma once

#include <cstdint>
#include <memory>

#include "battle_helpers.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "sim/state/kinds.h"
#include "sim/state/player.h"

namespace hud_test {

// The shipped game at 10 ticks a second, with levels at 0, 100 and 300
// experience and the holds given.
inline client::config::Game game(float opening_hold_s = 20, float level_up_hold_s = 5) {
    client::config::Game g = battle_test::game();
    data::model::GameData data = g.world->data();
    data.rules.simulation.tick_hz = 10;
    data.rules.match.opening_hold_s = opening_hold_s;
    data.rules.match.level_up_hold_s = level_up_hold_s;
    auto level = data.levels.begin()->second;
    data.levels.clear();
    level.xp_required = 0;
    data.levels[1] = level;
    level.xp_required = 100;
    data.levels[2] = level;
    level.xp_required = 300;
    data.levels[3] = level;
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    return g;
}

// A scene at play head `time` (ticks) whose frame carries `me` in `phase`.
inline client::battle::scene::Scene scene(const sim::state::PlayerState& me, sim::state::Phase phase, double time) {
    client::battle::scene::Scene s;
    protocol::frame::Frame f;
    f.tick = static_cast<std::uint64_t>(time);
    f.phase = phase;
    f.own = me;
    s.frame = f;
    s.time = time;
    return s;
}

inline sim::state::Phase battle() { return sim::state::Phase{sim::state::Phase::Battle{}}; }

// Standing at a level's centre: free on the island.
inline sim::state::AvatarState free_avatar() {
    return sim::state::AvatarState{sim::state::AvatarState::Standing{sim::map::island::Spot{}}};
}

}  // namespace hud_test
