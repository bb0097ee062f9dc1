// The shaders' clock: the seconds that a material's getUserTime().x gives
// this frame, for values a material compares with its time (a shock's
// start). Read from the renderer once a frame, before the update; with no
// renderer (tests, the NOOP tools) it follows the engine's elapsed time.
// The renderer's value is that of the last frame begun, so it may trail
// the picture about to be drawn by one frame.
//
//   float start = world.resource<render::ShaderClock>().seconds;
#pragma once

#include "engine/engine.h"

namespace render {

struct ShaderClock {
    float seconds = 0;
};

// PreUpdate: sets the clock from the renderer, or from engine::Time.
void tick_shader_clock(engine::World& w);

// The clock and its system; RenderPlugin adds it, and a plugin that needs
// the clock without the renderer may add it too (once).
struct ShaderClockPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace render
