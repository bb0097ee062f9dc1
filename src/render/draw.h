// Drawing one frame: every active camera's view in ascending order, then
// the overlay, then the screenshots asked for.
#pragma once

#include "engine/engine.h"

namespace render {

enum class FrameResult { drawn, skipped, no_renderer };

// Draws the frame the sync prepared. Skipped when the renderer says the GPU
// is behind (the caller should wait a little rather than spin).
FrameResult draw_frame(engine::World& w);

// Finished screenshots: triggers ScreenshotDone for each (main thread).
void poll_screenshots(engine::World& w);

// Blocks until the GPU finished everything queued (tests and shutdown).
void finish_gpu(engine::World& w);

}  // namespace render
