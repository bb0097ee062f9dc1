// Keeps the render look's island flag with the battle camera, so that the
// look (and its sky) switches with the view. Apart from sky.h because a
// declared client::render shadows the renderer's names: include this after
// the battle headers.
#pragma once

#include "client/battle/camera/camera.h"
#include "client/render/look.h"
#include "engine/engine.h"

namespace client::island::sky {

// The island flag of exactly one battle camera (false with none or several)
// into the render look, written only when it differs.
void sync_look(engine::ResMut<client::render::RenderLook> look,
               engine::Query<const battle::camera::RtsCamera> cameras);

}  // namespace client::island::sky
