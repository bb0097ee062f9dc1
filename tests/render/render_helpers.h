// A headless app with the renderer on Filament's NOOP backend: no display,
// no GPU, every Filament object real.
#pragma once

#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/plugin.h"
#include "render/sync.h"

#include <cstdlib>
#include <memory>

namespace render_test {

inline std::unique_ptr<engine::App> noop_app(std::uint32_t w = 64, std::uint32_t h = 64) {
    // Proof that nothing here needs an X display.
    unsetenv("DISPLAY");
    auto app = std::make_unique<engine::App>();
    app->add_plugin(render::RenderPlugin(render::Backend::noop, w, h));
    return app;
}

inline render::SyncStats stats(engine::App& app) { return app.world().resource<render::SyncStats>(); }

template <class T>
engine::Handle<T> add_asset(engine::App& app, T value) {
    return app.world().resource_mut<engine::Assets<T>>()->add(std::move(value));
}

}  // namespace render_test
