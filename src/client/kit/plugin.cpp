/*
 * Fills the shared Kit resource at start-up and wires the systems that use it later. Start-up
 * turns the material table into material assets, files their handles by name in the kit and hands
 * the same handles to the moss and wind looks. Each update then requests models for newly added
 * props before the unpack and dress systems run.
 */
#include "client/kit/plugin.h"

#include "client/kit/catalog/mode.h"
#include "client/kit/chain.h"
#include "client/kit/demo/mode.h"
#include "client/kit/effects/catalogue.h"
#include "client/kit/materials/materials.h"
#include "client/kit/terrain/material.h"
#include "render/gltf/gltf.h"
#include "render/particles/plugin.h"

namespace client::kit {

::render::StandardMaterial fallback_material() {
    ::render::StandardMaterial m;
    m.base_color = ::render::Color::srgb(0.6f, 0.6f, 0.6f, 1.0f);
    m.perceptual_roughness = 0.9f;
    return m;
}

void setup(engine::ResMut<Kit> kit, engine::ResMut<moss::Moss> moss, engine::ResMut<wind::Wind> wind,
           engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
           engine::ResMut<engine::Assets<::render::StandardMaterial>> materials) {
    materials::Specs specs;
    // Without a root or server the specs stay empty, so the loop below does not run and `server`
    // is not dereferenced there.
    if (root && server) specs = materials::read_specs(root->path / "moba" / "materials.json");
    for (const auto& [name, spec] : specs) {
        ::render::StandardMaterial m = materials::build(name, spec, *server);
        for (const Correction& c : corrections) {
            if (name != c.name) continue;
            // The stored colour is linear while the factors apply to sRGB values, so each channel
            // is encoded, scaled and passed back through `Color::srgb`. Alpha is kept.
            const ::render::Color b = m.base_color;
            m.base_color = ::render::Color::srgb(::render::linear_to_srgb(b.r) * c.red, ::render::linear_to_srgb(b.g) * c.green,
                                               ::render::linear_to_srgb(b.b) * c.blue, b.a);
        }
        auto handle = materials->add(std::move(m));
        // Both looks take the handle before the kit's map does, because the insertion below moves
        // it away.
        moss->register_material(name, handle);
        wind->register_material(name, handle);
        kit->materials.insert_or_assign(name, std::move(handle));
    }
    // Moved only after the loop, whose names and specs are references into this table.
    kit->specs = std::move(specs);
    kit->fallback = materials->add(fallback_material());
}

void request(engine::ResMut<Kit> kit, engine::OptResMut<engine::AssetServer> server,
             engine::Query<const KitProp, engine::Added<KitProp>> placed) {
    if (!server) return;
    for (auto [prop] : placed) kit->request(prop.name, *server);
}

void KitPlugin::build(engine::App& app) {
    auto& w = app.world();
    w.init_resource<Kit>();
    // The glTF plugin is added only if its asset store is absent, so an app that already has it
    // does not get a second one.
    if (!w.has<engine::Assets<::render::gltf::Gltf>>()) app.add_plugin(::render::gltf::GltfPlugin{});
    engine::init_asset<::render::StandardMaterial>(app);
    engine::init_asset<::render::Mesh>(app);
    engine::init_asset<::render::Image>(app);
    app.add_plugin(::render::particles::ParticlePlugin{});
    app.add_plugin(moss::MossPlugin{});
    app.add_plugin(wind::WindPlugin{});
    app.add_plugin(terrain::TerrainPlugin{});
    app.add_systems(engine::Startup, engine::group(ENGINE_SYSTEM(setup), ENGINE_SYSTEM(effects::prepare)));
    // The chain fixes the order, so a model requested in this run is already on record when
    // unpacking and dressing follow.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(request), ENGINE_SYSTEM(unpack), ENGINE_SYSTEM(dress)).chain());
    app.add_systems(engine::Update, ENGINE_SYSTEM(effects::light));
    // The review modes of the pack, idle without their options.
    app.add_plugin(demo::DemoPlugin{});
    app.add_plugin(catalog::CatalogPlugin{});
}

}  // namespace client::kit
