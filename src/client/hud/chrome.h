// Battle chrome hides while the camera shows the floating island.
#pragma once

#include "client/battle/camera/camera.h"
#include "client/hud/hud.h"
#include "engine/query.h"
#include "ui/node.h"

namespace client::hud {

// With exactly one battle camera, its island flag hides every BattleChrome
// node; with none or several, they show. A node's layout is written only
// when its display differs.
void island_chrome(engine::Query<const battle::camera::RtsCamera> cameras,
                   engine::Query<ui::Node, engine::With<BattleChrome>> nodes);

}  // namespace client::hud
