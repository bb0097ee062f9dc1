// The island's small systems: opening the match on the island and
// selecting the own hero while the camera shows it.
#pragma once

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/hud.h"
#include "client/island/plugin.h"
#include "engine/engine.h"

namespace client::island {

// The opening's camera distance: from close over the hold field to the
// whole level over the opening's last 2.5 s (`left_s` seconds left).
float opening_distance(float left_s, float hold_field_radius, float island_span);

// During the match opening, puts the camera on the island once per match
// and eases its distance.
void open_on_island(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
                    engine::ResMut<OpenedOnIsland> opened, engine::Query<battle::camera::RtsCamera> cameras);
// Selects the own hero while the camera is on the island; leaving the
// island clears the inspected unit.
void select_on_arrival(engine::Query<const battle::camera::RtsCamera> cameras, engine::ResMut<AvatarSelected> selected,
                       engine::ResMut<hud::Inspected> inspected, engine::Local<bool> was_on_island);

}  // namespace client::island
