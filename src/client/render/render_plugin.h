// The client's render plugin: the render look and its tuning (when start-up
// has not inserted them), the stage every 3D camera draws into, fitted to
// the window at the look's quality, the island follower of the look, and
// the frame-time diagnostics ("fps", "frame_time") that the frame log reads.
// (The file is named apart from the renderer's own render/plugin.h, which a quoted
// include beside this folder would otherwise shadow.)
#pragma once

#include "engine/engine.h"

namespace client::render {

struct RenderPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::render
