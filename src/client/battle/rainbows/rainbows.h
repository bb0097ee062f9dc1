// Rainbows over the mist. None are raised yet.
#pragma once

#include <cstddef>

#include "client/battle/land/land.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::rainbows {

// Resource: every rainbow at full strength whatever the clock (a screenshot
// mode sets it for its shots; nothing in the battle view does).
struct ForceBows {
    bool on = false;
};

// Spawns the rainbows; returns their number.
std::size_t spawn(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
                  engine::Assets<::render::StandardMaterial>& materials, const config::Game& game,
                  const view::ViewRotation& view, const land::Land& land);

}  // namespace client::battle::rainbows
