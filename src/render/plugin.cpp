/*
 * Sets the renderer up in an app: its resources, asset stores and image loaders, the render world
 * with its window, and the order of the sync systems in PostUpdate. A window waits in the plugin
 * until build hands it to the render world. Within a frame, transforms come first, then changed
 * assets, visibility and images, then materials, then the passes, renderables, lights and cameras
 * that use them. The systems are registered even when the renderer could not be created.
 */
#include "render/plugin.h"

#include "render/first_draws.h"

#include "logging/logging.h"
#include "render/clock.h"
#include "render/color.h"
#include "render/components.h"
#include "render/gpu.h"
#include "render/lines.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/overlay.h"
#include "render/particles/plugin.h"
#include "render/quad_pass.h"
#include "render/sync.h"

namespace render {

// Width and height stay 0 here; the size comes with the window.
RenderPlugin::RenderPlugin(Backend b, NativeWindow w) : backend(b), window(std::move(w)) {}
RenderPlugin::RenderPlugin(Backend b, std::uint32_t wd, std::uint32_t ht) : backend(b), width(wd), height(ht) {}
RenderPlugin::RenderPlugin(RenderPlugin&&) noexcept = default;
RenderPlugin::~RenderPlugin() = default;

bool has_renderer(const engine::World& w) { return render_state(w) != nullptr; }

namespace {

void register_loaders(engine::App& app) {
    auto server = app.world().get_resource_mut<engine::AssetServer>();
    // Without an asset server nothing is registered, so the asset plugin has to be added before
    // this one for image files to load.
    if (!server) return;
    // A load with ImageSettings (AssetServer::load_with) gets them applied.
    auto settled = [](engine::LoadContext& ctx, core::Result<Image, std::string> r) {
        // Settings are applied to a decoded image only; an error passes through unchanged. The
        // pointer form of any_cast gives null when the load carries no ImageSettings, and the
        // image then stays as decoded.
        if (r)
            if (const auto* s = std::any_cast<ImageSettings>(&ctx.settings())) apply(*s, *r);
        return r;
    };
    server->register_loader<Image>({"png"}, [settled](engine::LoadContext& ctx) -> core::Result<Image, std::string> {
        const auto& b = ctx.bytes();
        return settled(ctx, decode_png({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()}, ctx.path()));
    });
    server->register_loader<Image>({"dds"}, [settled](engine::LoadContext& ctx) -> core::Result<Image, std::string> {
        const auto& b = ctx.bytes();
        return settled(ctx, decode_dds({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()}));
    });
}

}  // namespace

void RenderPlugin::build(engine::App& app) {
    using engine::PostUpdate;
    auto& w = app.world();
    // Made ahead of the particle plugin added below, which looks for this resource to decide
    // whether to register its drawing.
    w.init_resource<SyncStats>();
    w.init_resource<FirstDraws>();
    w.init_resource<ClearColor>();
    w.init_resource<UpdateMode>();
    w.init_resource<FrameLimit>();
    engine::init_asset<Mesh>(app);
    engine::init_asset<Image>(app);
    register_loaders(app);

    // The handle and the state are read now, because the window is moved away further down.
    void* native = window ? window->native_handle() : nullptr;
    Window state;
    if (window) state = window->state();
    RenderWorld rw = create_render_world(backend, native, width, height);
    if (!rw) {
        logging::error("render", "the renderer could not be created");
    } else {
        // The render world takes the window over, so the window lives as long as the renderer that
        // draws into it.
        if (window) rw.state()->window = std::move(*window);
        w.insert_resource(std::move(rw));
    }
    // Empties what the move left behind or, if the renderer failed, lets go of the window itself.
    window.reset();
    // The handle serves only as a sign that there was a window; without one, no primary window
    // entity is spawned.
    if (native) {
        w.spawn(state, PrimaryWindow{});
        update_viewport(w);
    }

    app.add_plugin(MaterialPlugin<StandardMaterial>{});
    app.add_plugin(MaterialPlugin<ShadowOnlyMaterial>{});
    app.add_plugin(LinesPlugin{});
    w.init_resource<LineStats>();
    const engine::Label after_transforms = ENGINE_SYSTEM(engine::propagate_transforms_system);
    app.configure_sets(PostUpdate, engine::set<RenderSync>().after(after_transforms));
    // Together with the systems below this gives the order images, materials, then whatever draws
    // with them.
    app.configure_sets(PostUpdate, engine::set<MaterialSync>().after(ENGINE_SYSTEM(sync_images)));
    app.add_systems(PostUpdate, engine::group(ENGINE_SYSTEM(propagate_visibility_system), ENGINE_SYSTEM(sync_images))
                                    .chain()
                                    .in_set<RenderSync>());
    // Meshes and images a system changed this frame (health bars, ribbons,
    // the fog's image) reach the renderer in the same frame: their notices
    // are otherwise handed on only at the end of the frame, and what they
    // draw would trail by a frame, seconds at the few frames a second of a
    // software renderer.
    app.add_systems(PostUpdate,
                    engine::group(ENGINE_SYSTEM(engine::maintain_assets<Mesh>), ENGINE_SYSTEM(engine::maintain_assets<Image>))
                        .before(ENGINE_SYSTEM(propagate_visibility_system))
                        .in_set<RenderSync>());
    // These wait for the materials because a quad pass whose material instance is missing is
    // skipped; run earlier, a new pass would show a frame late.
    app.add_systems(PostUpdate, engine::group(ENGINE_SYSTEM(sync_quad_passes), ENGINE_SYSTEM(sync_renderables), ENGINE_SYSTEM(sync_lights),
                                              ENGINE_SYSTEM(sync_cameras), ENGINE_SYSTEM(sync_lines), ENGINE_SYSTEM(sync_overlay),
                                              ENGINE_SYSTEM(update_viewport))
                                    .chain()
                                    .after(engine::set_label<MaterialSync>())
                                    .in_set<RenderSync>());
    app.add_plugin(particles::ParticlePlugin{});
    app.add_plugin(ShaderClockPlugin{});
}

}  // namespace render
