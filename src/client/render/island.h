// Keeps RenderLook.island equal to the battle camera's island view, so that
// switching views switches the look (and the sky) once per switch. It
// writes only when the two differ: a change of the resource is a change of
// view, which the dressing reacts to.
#pragma once

#include "client/battle/camera/camera.h"
#include "client/render/look.h"
#include "engine/engine.h"

namespace client::render {

// The island's rule (client::island::sky::sync_look): the flag of exactly
// one battle camera, false with none or several.
void follow_island(engine::ResMut<RenderLook> look, engine::Query<const battle::camera::RtsCamera> cameras);

}  // namespace client::render
