// The listener: one entity with the engine's spatial listener, its ears
// 9 m apart, that stands on the ground under the battle camera's focus and
// never turns, so what the player hears does not swing with the camera.
#pragma once

#include "audio/components.h"
#include "client/battle/camera/camera.h"
#include "engine/engine.h"

namespace client::audio {

struct Ears {};

// Spawns the listener at the origin (called once, by the catalog start-up).
void spawn_listener(engine::Commands& cmd);

// With exactly one battle camera and one listener, puts the listener on
// the camera's focus with no rotation; otherwise changes nothing.
void ears(engine::Query<const client::battle::camera::RtsCamera, engine::Without<Ears>> cameras,
          engine::Query<engine::Entity, engine::Transform, engine::With<Ears>> listeners);

}  // namespace client::audio
