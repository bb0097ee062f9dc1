// The icon material's shader, registered by the windowed program after
// IconPlugin (the material kind and Icons are windowless).
//
//   app.add_plugin(client::hud::HudPlugin{});
//   client::hud::icon::add_shader(app);
#pragma once

#include "engine/app.h"

namespace client::hud::icon {

void add_shader(engine::App& app);

}  // namespace client::hud::icon
