// The renderer's plugin: the window (when one was opened), the Filament
// engine with its scene, the asset stores of meshes, images and standard
// materials with their loaders, and the sync systems in PostUpdate.
//
//   auto window = render::open_window(description);   // before Filament
//   if (!window) { print "error: cannot open the window: ..."; return 1; }
//   app.add_plugin(engine::AssetPlugin(art_root));
//   app.add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
//   return render::run(app);
#pragma once

#include "engine/engine.h"
#include "render/backend.h"
#include "render/window.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace render {

struct RenderPlugin : engine::Plugin {
    // A window to draw into.
    RenderPlugin(Backend b, NativeWindow w);
    // No window: an off-screen swap chain of this size (tests, benchmarks,
    // the NOOP backend).
    RenderPlugin(Backend b, std::uint32_t width, std::uint32_t height);
    RenderPlugin(RenderPlugin&&) noexcept;
    ~RenderPlugin() override;

    void build(engine::App& app) override;

    Backend backend;
    std::optional<NativeWindow> window;
    std::uint32_t width = 0, height = 0;
};

// Whether the renderer is there (a plugin was built and Filament started).
bool has_renderer(const engine::World& w);

}  // namespace render
