// The battle cameras' sky box: the battle sky, or the island sky while the
// render look shows the floating island.
#pragma once

#include <optional>

#include "client/battle/camera/camera.h"
#include "client/look/look.h"
#include "client/render/look.h"

namespace client::look {

// Which sky the battle cameras show now, if any: the island's while the
// island is shown and it is prepared, else the battle's once prepared.
std::optional<::render::SkyBox> chosen_sky(const Look& look, const render::RenderLook& render_look);

// Gives every battle camera the chosen sky, inserting only where it
// differs (so a switch of view replaces it once).
void attach_sky(engine::Commands commands, engine::OptRes<Look> look, engine::OptRes<render::RenderLook> render_look,
                engine::Query<engine::Entity, engine::Opt<const ::render::SkyBox>, engine::With<battle::camera::RtsCamera>>
                    cameras);

}  // namespace client::look
