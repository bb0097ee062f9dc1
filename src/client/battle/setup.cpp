#include "client/battle/setup.h"

#include <cmath>

#include "core/num.h"

#include "client/battle/camera/camera.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/edge/edge.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/ground/ground.h"
#include "client/battle/shapes/shapes.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/terrain/terrain.h"
#include "client/battle/zones/zones.h"
#include "client/look/look.h"
#include "client/look/paths.h"
#include "client/states/app_state.h"
#include "engine/state.h"
// After the battle headers, which say render:: for the renderer.
#include "client/render/dress.h"

namespace client::battle {

// Here too render:: is the renderer, though client::render is declared.
namespace render = ::render;

namespace {

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

void spawn_mesh(engine::Commands& commands, engine::Assets<render::Mesh>& meshes,
                engine::Assets<render::StandardMaterial>& materials, render::Mesh mesh, render::StandardMaterial m) {
    // A builder that has nothing to give returns an empty mesh: no entity.
    if (mesh.indices.empty()) return;
    commands.spawn(render::Mesh3d{meshes.add(std::move(mesh))},
                   render::MeshMaterial<render::StandardMaterial>{materials.add(std::move(m))}, engine::Transform{},
                   on_exit());
}

}  // namespace

render::Image open_ground_image() {
    auto byte = [](float c) { return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(c * 255.0f)); };
    return render::Image::solid(byte(open_ground.r), byte(open_ground.g), byte(open_ground.b), 255);
}

bool art_has_props(const art::Art* art, std::string_view prefix) { return art && !art->prop_names(prefix).empty(); }

void setup(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
           engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<units::Selection> selection,
           engine::OptRes<art::ArtRoot> root, engine::OptRes<scenery::KitLand> kit_land,
           engine::OptRes<look::Look> look, engine::OptRes<art::Art> art,
           engine::OptRes<scenery::Fires> fires,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
           engine::OptResMut<engine::Assets<ground::GroundMaterial>> grounds) {
    // 1. The asset-pack battlefield counts only when its build left its
    //    marker: a terrain file whose build failed still gets the plain ground.
    const bool pack = root && scenery::available(*root);
    const bool kit = pack && static_cast<bool>(kit_land);
    // The plain battlefield is dressed with the art library's props once
    // its first tree has loaded; a library without trees leaves nothing to
    // dress, and the asset-pack battlefield is dressed by its own build.
    const art::Art* library = art ? &*art : nullptr;
    const bool trees = art_has_props(library, "tree_") || art_has_props(library, "pine_");
    commands.insert_resource(dressing::Dressed{kit || !trees});
    commands.insert_resource(dressing::Waiting{});
    // 2. A new match starts with nothing picked.
    if (!selection.read().picked.empty()) selection->picked.clear();
    auto& mesh_store = meshes.get();
    auto& material_store = materials.get();
    // 3. Rings, 4. shrine.
    zones::spawn_areas(commands, {mesh_store, material_store}, *game, *info, *rotation);
    if (lives) shrine::spawn(commands, *game, *rotation, mesh_store, lives.get());
    // 5. The ground plane.
    const float size = game->world ? game->world->map().size_m : 220.0f;
    // 6. The layered ground, 7. the plain ground with the terrain picture.
    //    The asset-pack battlefield brings its own ground and needs neither.
    if (!kit) {
        std::optional<ground::GroundMaterial> layered;
        if (grounds && look) {
            if (auto splat = ground::splat_image(*game, *rotation))
                layered = ground::material(*game, *look, images->add(std::move(*splat)));
        }
        const auto plane = mesh_store.add(shapes::plane(size / 2.0f));
        if (layered) {
            commands.spawn(render::Mesh3d{plane}, render::MeshMaterial<ground::GroundMaterial>{grounds->add(std::move(*layered))},
                           engine::Transform{}, on_exit());
        } else {
            auto picture = terrain::ground_image(*game, *rotation);
            auto fallback = images->add(picture && picture->width > 0 ? std::move(*picture) : open_ground_image());
            commands.spawn(render::Mesh3d{plane},
                           render::MeshMaterial<render::StandardMaterial>{material_store.add(
                               look::ground_material(look ? *look : look::Look{}, *game, std::move(fallback)))},
                           engine::Transform{}, on_exit());
        }
    }
    // The lane ribbons, in the look's stone where it has one.
    if (!kit) {
        render::StandardMaterial stone;
        stone.perceptual_roughness = 0.9f;
        if (look && look->stone) {
            stone.base_color_texture = *look->stone;
        } else {
            stone.base_color = render::Color::srgb(lane_stone.r, lane_stone.g, lane_stone.b);
        }
        spawn_mesh(commands, mesh_store, material_store, look::paths(*game, *rotation), stone);
    }
    // 8. Cliffs where the art library has no trees.
    if (!kit && !art_has_props(library, "tree_")) {
        render::StandardMaterial m;
        m.base_color = render::Color::srgb(0.13f, 0.20f, 0.11f);
        m.perceptual_roughness = 1.0f;
        spawn_mesh(commands, mesh_store, material_store, terrain::cliffs(*game, *rotation, 1.0f), m);
    }
    // 9. Walls where it has no wall props.
    if (!art_has_props(library, "wall")) {
        render::StandardMaterial m;
        m.base_color = render::Color::srgb(0.55f, 0.52f, 0.48f);
        spawn_mesh(commands, mesh_store, material_store, terrain::walls(*game, *rotation), m);
    }
    // 10. The map-edge skirt.
    if (!kit) {
        render::StandardMaterial m;
        m.perceptual_roughness = 1.0f;
        m.reflectance = 0.15f;
        spawn_mesh(commands, mesh_store, material_store, edge::skirt(*game, *rotation), m);
    }
    // 11. The fog of war: drawn by the full-screen pass on the asset-pack
    //     battlefield, else shown on a plane above the ground. Either way the
    //     new match's fog replaces the last one's.
    fog::Fog fog = fog::create(*game, images.get());
    if (kit) {
        commands.insert_resource(fogpass::FogImage{fog.image});
    } else {
        render::StandardMaterial veil;
        veil.base_color = render::Color::white();
        veil.base_color_texture = fog.image;
        veil.alpha_mode = render::AlphaMode::blend;
        veil.unlit = true;
        // A veil over the whole map must not throw its shadow on it.
        commands.spawn(fog::Veil{}, render::Mesh3d{mesh_store.add(fog::veil_mesh(size / 2.0f))},
                       render::MeshMaterial<render::StandardMaterial>{material_store.add(std::move(veil))},
                       engine::Transform::from_translation({0, veil_height, 0}), render::NotShadowCaster{},
                       on_exit());
    }
    commands.insert_resource(std::move(fog));
    // The plain battlefield burns nothing; its empty fire list still tells
    // the ambience that the battlefield is built. A list the scenery build
    // made just now (before it gave up on the asset-pack ground) stays.
    if (!kit && !(fires && fires.is_changed())) commands.insert_resource(scenery::Fires{});
    // 12. The sun, toward the origin, on the scene layer and the shadow-copy
    //     layer. The render look dresses it (colour, lux, place, shadows)
    //     and the ambient light in its first frame; these stand until then.
    render::DirectionalLight sun;
    sun.illuminance = sun_lux;
    sun.shadows = true;
    commands.spawn(sun, engine::Transform{sun_place, client::render::facing(sun_place * -1.0f), {1, 1, 1}},
                   render::RenderLayers{static_cast<std::uint8_t>(1u | 1u << 6)}, client::render::SunLight{}, on_exit());
    // 13. The sky light.
    commands.insert_resource(render::AmbientLight{render::Color::white(), sky_brightness});
    // 14. The camera over the home point.
    const engine::Vec3 home_point = camera::home(*rotation, *info, *game);
    const engine::Entity cam = camera::spawn(commands, home_point);
    commands.entity(cam).insert(on_exit());
    if (kit) commands.entity(cam).insert(fogpass::FogPass{{1.0f / size, 1.0f / size, 0.5f, 0.5f}, {1, 1, 1, 1}});
}

}  // namespace client::battle
