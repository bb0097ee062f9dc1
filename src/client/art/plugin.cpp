/*
 * Ties the art library to the engine's schedule: build registers default resources and the
 * systems, startup replaces the default library with the loaded one, and prepare and share_meshes
 * run in Update.
 */
#include "client/art/art.h"

#include "client/art/root.h"
#include "client/art/share.h"
#include "logging/logging.h"

namespace client::art {

void startup(engine::World& w) {
    const auto* root = w.get_resource<ArtRoot>();
    const auto* game = w.get_resource<config::Game>();
    auto server = w.get_resource_mut<engine::AssetServer>();
    // Leaving here keeps the default Art from build, and share_meshes does nothing while it has no
    // models.
    if (!root || !game || !server || !game->world) return;
    w.insert_resource(load(root->path, *game, *server));
}

void ArtPlugin::build(engine::App& app) {
    // The glTF stores and loader; the renderer added later draws what they hold.
    if (!app.world().has<GltfStore>()) app.add_plugin(::render::gltf::GltfPlugin{});
    app.world().init_resource<Art>();
    app.world().init_resource<MeshShare>();
    app.add_systems(engine::Startup, ENGINE_SYSTEM(startup));
    app.add_systems(engine::Update, ENGINE_SYSTEM(prepare));
    app.add_systems(engine::Update, ENGINE_SYSTEM(share_meshes));
}

}  // namespace client::art
