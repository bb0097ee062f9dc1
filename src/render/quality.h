// The graphics quality of the render look: how much the renderer spends per
// frame. Its own header so that code without the renderer (the profile, the
// command line) can name it.
#pragma once

namespace render {

enum class Quality { low, medium, high };

}  // namespace render
