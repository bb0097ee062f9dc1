/*
 * Wires glTF loading into an app: stores first, then the loader, then three systems. A loaded file
 * passes through read, is unpacked into the stores in PreUpdate, is spawned in PostUpdate, and has
 * its skins updated there once the transforms are propagated.
 */
#include "render/gltf/gltf.h"

#include "render/material.h"

namespace render::gltf {

namespace {

void unpack_system(engine::World& w) { unpack(w); }
void spawn_scenes_system(engine::World& w) { spawn_scenes(w); }
void update_skins_system(engine::World& w) { update_skins(w); }

}  // namespace

void GltfPlugin::build(engine::App& app) {
    using namespace engine;
    init_asset<Mesh>(app);
    init_asset<Image>(app);
    init_asset<StandardMaterial>(app);
    animation::add_animation(app);
    init_asset<Gltf>(app);
    auto& w = app.world();
    if (auto server = w.get_resource_mut<AssetServer>()) {
        // Taken after the stores are set up above, since each queue comes out of an existing
        // Assets resource. The loader captures this by value and so shares the queues.
        ReadContext base;
        base.meshes = w.resource<Assets<Mesh>>().drops();
        base.materials = w.resource<Assets<StandardMaterial>>().drops();
        base.clips = w.resource<Assets<animation::Clip>>().drops();
        base.images = w.resource<Assets<Image>>().drops();
        server->register_loader<Gltf>({"glb", "gltf"}, [base](LoadContext& ctx) -> core::Result<Gltf, std::string> {
            ReadContext rc = base;
            const std::string& path = ctx.path();
            rc.name = path;
            const auto slash = path.rfind('/');
            // "units/x.glb" gives "units/", so an image named "a.png" is loaded as "units/a.png".
            const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
            // Holds `ctx` by reference, so it must not outlive this one load.
            rc.load_image = [&ctx, folder](const std::string& uri) { return ctx.load<Image>(folder + uri); };
            const auto& b = ctx.bytes();
            return read({reinterpret_cast<const std::uint8_t*>(b.data()), b.size()}, rc);
        });
    }
    auto unpacking = ENGINE_SYSTEM(unpack_system);
    // Ordered after the loaded assets are applied, so that a model arriving this frame is unpacked
    // in the same frame. Without a server there is no such system to wait for.
    if (w.has<AssetServer>()) unpacking.after(ENGINE_SYSTEM(apply_loaded_assets));
    app.add_systems(PreUpdate, unpacking);
    // Scenes appear before the animation and the transforms of this frame.
    app.add_systems(PostUpdate, ENGINE_SYSTEM(spawn_scenes_system).before(ENGINE_SYSTEM(animation::animate_system)));
    // With the material kinds, so before the renderables are synced.
    app.add_systems(PostUpdate, ENGINE_SYSTEM(update_skins_system)
                                    .after(ENGINE_SYSTEM(propagate_transforms_system))
                                    .in_set<RenderSync>()
                                    .in_set<MaterialSync>());
}

}  // namespace render::gltf
