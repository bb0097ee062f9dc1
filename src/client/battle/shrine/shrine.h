// The shrine at the map centre; it arrives with the battlefield builders and
// spawns nothing yet.
#pragma once

#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::battle::shrine {

void spawn(engine::Commands& commands, const config::Game& game, const view::ViewRotation& rotation,
           engine::Assets<render::Mesh>& meshes);

}  // namespace client::battle::shrine
