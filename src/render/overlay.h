// The overlay: screen-space quads drawn over every 3D view by an
// orthographic camera in logical pixels, blended, without post-processing,
// in ascending z. It shows the stage backdrop until the UI library draws
// that, and carries debug overlays.
#pragma once

#include "engine/engine.h"
#include "render/color.h"
#include "render/image.h"

namespace render {

struct OverlayQuad {
    // Logical pixels from the window's top left.
    float x = 0, y = 0, width = 0, height = 0;
    // Covers the whole window whatever its size (x, y, width and height
    // are then ignored).
    bool fill_window = false;
    Color color = Color::white();
    engine::Handle<Image> image;  // shown times the colour; none: the colour
    int z = 0;
    friend bool operator==(const OverlayQuad&, const OverlayQuad&) = default;
};

void sync_overlay(engine::World& w);

}  // namespace render
