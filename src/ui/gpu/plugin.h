// The interface on screen: UiRenderPlugin copies the window's size and
// scale factor into the interface's Viewport before picking, and turns the
// draw list into Filament renderables of one view over every view of the
// renderer. Add after RenderPlugin and UiPlugin.
#pragma once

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
