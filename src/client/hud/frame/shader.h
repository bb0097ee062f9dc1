// The frame material's shader, registered by the windowed program after
// FramePlugin (the material kind, Frames and the frame systems are
// windowless).
//
//   app.add_plugin(client::hud::HudPlugin{});
//   client::hud::frame::add_shader(app);
#pragma once

#include "engine/app.h"

namespace client::hud::frame {

void add_shader(engine::App& app);

}  // namespace client::hud::frame
