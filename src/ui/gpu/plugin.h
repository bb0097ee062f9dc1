// The interface on screen: UiRenderPlugin copies the window's size and
// scale factor into the interface's Viewport before picking, and turns the
// draw list into Filament renderables of one view over every view of the
// renderer. Add after RenderPlugin and UiPlugin.
#pragma once

#include "render/image.h"
#include "render/material.h"
#include "ui/material.h"

#include <engine/app.h>

#include <map>

namespace ui {

struct UiRenderPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// The compiled shaders of UI material kinds (a `.mat` of
// varnholt_ui_materials), by kind; a kind without one draws nothing.
struct UiMaterialShaders {
    std::map<std::size_t, render::MaterialSource> by_kind;
};

// Names the shader of the material kind M; add after add_ui_material<M>.
template <class M>
void add_ui_material_shader(engine::App& app, render::MaterialSource shader) {
    app.init_resource<UiMaterialShaders>();
    app.world().get_resource_mut<UiMaterialShaders>()->by_kind[material_kind<M>()] = shader;
}

// Asks for a colour cursor over the window: a 32 x 32 image of the
// renderer's store with the pixel that points. Without this resource the
// system's cursor shows.
struct CustomCursor {
    engine::Handle<render::Image> image;
    int hot_x = 0, hot_y = 0;
    friend bool operator==(const CustomCursor&, const CustomCursor&) = default;
};

// What apply_cursor last did, so that it asks the window once per change.
struct AppliedCursor {
    CustomCursor request;
    bool attempted = false;
    bool shown = false;
};

// CustomCursor onto the window when it changed and its image is there; a
// wrong size or hot spot warns once and keeps the system's cursor.
void apply_cursor(engine::World& w);

// The primary window (or the off-screen swap chain) into Viewport, written
// only on a change.
void copy_viewport(engine::World& w);

// The stage's backdrop (an overlay quad until now) into an image node at
// the lowest global z, picking off.
void adopt_backdrop(engine::World& w);

// The draw list into the interface's view; buffers are rebuilt only when
// the list, the glyph pages or the renderer's images changed.
void draw_ui(engine::World& w);

}  // namespace ui
