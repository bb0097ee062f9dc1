// The windowed runner: each frame polls SDL into the input and the window's
// state, runs App::update, then draws. It returns the exit status: that of
// the first AppExit (an error exit wins within a frame), 0 when the window
// is closed or the process gets SIGINT or SIGTERM, 1 when the app could not
// start.
//
// Pacing: the swap does not wait for vertical sync here, so a frame limiter
// holds the display's refresh rate unless the window asked for immediate
// presentation (the unthrottled switch); it paces drawn frames. An
// unfocused or minimised window runs at 20 frames per second unless
// UpdateMode keeps it continuous. A frame the renderer refuses (the GPU is
// behind) costs a short sleep, not a spin, and is tried again without a new
// update (for at most 100 ms).
//
// Frames: each presented frame is reported to the engine's frame figures
// (engine::frame_presented), each refused one apart (frame_skipped), so the
// frame log counts what reaches the screen.
#pragma once

#include "engine/engine.h"
#include "render/draw.h"
#include "render/window.h"

#include <functional>

namespace render {

int run(engine::App& app);
// The same with another way to draw a frame (tests stand in for the renderer).
int run(engine::App& app, const std::function<FrameResult(engine::World&)>& draw);

// The system window's state now, copied into the primary window's entity
// (only what differs); a default Window without a system window.
Window sync_window(engine::World& w);
// Hands what this frame's systems asked of the primary window (a mode, or
// else a size that differs from `before`, the state synced at the frame's
// start) to the system window. A mode change is read back at once.
void apply_window(engine::World& w, const Window& before);

// The refresh rate the limiter holds for a frame, in frames per second
// (0: no limit), from the window's state and the settings.
double frame_rate_goal(bool vsync, double display_hz, bool focused, bool minimized, bool continuous_unfocused);

}  // namespace render
