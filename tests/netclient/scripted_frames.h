// The frames and game data the scripted client's tests play on.
#pragma once

#include <cstdint>

#include "data/model/game_data.h"
#include "protocol/frame.h"
#include "scene.h"

namespace netclient::scripted::test {

// Supplies the default game data at a chosen tick rate and a battle-phase frame for seat 1, at
// level 1 with no experience and a walking avatar, so that a test edits only the fields its case
// needs.
inline constexpr std::uint8_t seat = 1;

inline data::model::GameData data_at(std::uint32_t tick_hz) {
    auto d = server_test::default_data();
    d.rules.simulation.tick_hz = tick_hz;
    return d;
}

inline protocol::frame::Frame frame_at(std::uint64_t tick) {
    protocol::frame::Frame f;
    f.tick = tick;
    f.own.seat = seat;
    f.own.level = 1;
    f.own.xp = 0;
    f.own.avatar.value = sim::state::AvatarState::Walking{};
    f.phase.value = sim::state::Phase::Battle{};
    return f;
}

}  // namespace netclient::scripted::test
