// The interface on screen: UiRenderPlugin copies the window's size and
// scale factor into the interface's Viewport before picking, and turns the
// draw list into Filament renderables of one view over every view of the
// renderer. Add after RenderPlugin and UiPlugin.
#pragma once

#include <engine/app.h>

namespace ui {

struct UiRenderPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// The primary window (or the off-screen swap chain) into Viewport, written
// only on a change.
void copy_viewport(engine::World& w);

// The draw list into the interface's view; buffers are rebuilt only when
// the list, the glyph pages or the renderer's images changed.
void draw_ui(engine::World& w);

}  // namespace ui
