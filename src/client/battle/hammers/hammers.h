// Repair hammers: every unit repairing a structure strikes it at a steady
// beat of 0.9 s, and each strike goes out as a `Tap` at the point where the
// hammer meets the work (0.9 m up, 0.9 m from the unit toward the
// structure's centre), for the sparks and the sounds. Neighbouring units are
// spread over the beat by their id modulo 7.
//
//   if (hammers::can_repair(game, kind)) repairers.push_back(id);
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/battle/hammers/tap.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::hammers {

inline constexpr float beat_s = 0.9f;

// Per hammering unit id, the engine time of its next strike; after each run
// it holds exactly the units hammering in it.
struct Hammering {
    std::unordered_map<std::uint32_t, float> next;
};

struct Hammerer {
    std::uint32_t id = 0;
    Tap tap;
};

// The hammering units of the scene in ascending id: a repair order, the
// repairing flag, and the repaired structure in the scene; each with the
// world point its hammer strikes.
std::vector<Hammerer> hammerers(const scene::Scene& scene, const view::ViewRotation& rotation);
// The phase of a unit's first strike after it starts: (id mod 7) / 7 of a beat.
float first_delay(std::uint32_t id);
// Whether units of the kind belong to a faction that can repair.
bool can_repair(const config::Game& game, std::string_view kind);

void strike(engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
            engine::ResMut<Hammering> hammering, engine::MessageWriter<Tap> taps);

}  // namespace client::battle::hammers
