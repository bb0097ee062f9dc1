/*
 * Swaps the standard material of newly dressed meshes for a weathered one when an ancestor carries
 * a wear level. The `weather` system finds the level, `Weathered::material` finds or makes the
 * material for that source and level, and a command replaces the mesh's component. `Weathered` is
 * the shared cache, so meshes with the same source and level use one material. The plugin has to
 * be built first, as it inserts that cache and registers the system.
 */
#include "client/battle/wear/wear.h"

#include <materials/wear_variants.h>

#include <vector>

#include "client/battle/wear/shade.h"

namespace client::battle::wear {

using engine::Entity;
using render::MeshMaterial;
using render::StandardMaterial;

render::MaterialSource WearLayers::source(const StandardMaterial& base) const {
    return render::variant_of(embedded::wear_variants, base);
}

void WearLayers::write(render::MaterialWriter& w) const {
    w.set("ash", ash);
    w.set("crack", crack);
    w.set("wear", wear);
    w.set("scale", scale);
}

WearMaterial weathered_material(const StandardMaterial& source, std::size_t level) {
    const Settings s = settings(level);
    WearLayers layers;
    layers.ash = render::Color::linear(s.ash[0], s.ash[1], s.ash[2], s.ash[3]);
    layers.crack = render::Color::linear(s.crack[0], s.crack[1], s.crack[2], s.crack[3]);
    layers.wear = s.wear;
    layers.scale = s.scale;
    return WearMaterial{source, layers};
}

// For one source id, different levels always give different 64-bit values, since the level is
// added to a sum that is otherwise the same.
std::size_t WearKeyHash::operator()(const std::pair<engine::AssetId, std::size_t>& k) const {
    const std::uint64_t h = k.first * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (std::uint64_t{k.second} + 0x7f4a7c15ull + (h << 6) + (h >> 2)));
}

std::optional<engine::Handle<WearMaterial>> Weathered::material(const engine::Handle<StandardMaterial>& source,
                                                                std::size_t level,
                                                                const engine::Assets<StandardMaterial>& standard,
                                                                engine::Assets<WearMaterial>& worn) {
    const std::pair key{source.id(), level};
    // The cache is asked before the source, so a known pair is answered even when `standard` no
    // longer holds its material.
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    const StandardMaterial* base = standard.get(source);
    // Nothing is cached for a source that is not there, so a later call with the same key looks it
    // up afresh.
    if (!base) return std::nullopt;
    auto handle = worn.add(weathered_material(*base, level));
    materials.emplace(key, handle);
    return handle;
}

void weather(engine::Commands commands, engine::ResMut<Weathered> weathered,
             engine::OptRes<engine::Assets<StandardMaterial>> standard, engine::ResMut<engine::Assets<WearMaterial>> worn,
             engine::Query<Entity, const MeshMaterial<StandardMaterial>, engine::Added<MeshMaterial<StandardMaterial>>,
                           engine::Without<Unworn>>
                 added,
             engine::Query<const engine::Parent> parents, engine::Query<const Wear> levels) {
    if (!standard) return;
    for (auto [mesh, own] : added) {
        // The nearest ancestor with a level decides, a 0 included.
        std::optional<std::size_t> level;
        // The walk steps to the parent before it looks, so a level on the mesh itself is not read.
        // For a mesh under a gate of level 0 under a building of level 2, it stops at the gate
        // with 0 and the mesh keeps its material. Without any level it ends at the root.
        for (Entity at = mesh; !level;) {
            const auto up = parents.get(at);
            if (!up) break;
            at = std::get<0>(*up).entity;
            if (const auto w = levels.get(at)) level = std::get<0>(*w).level;
        }
        if (!level || *level == 0) continue;
        // A material still loading is not visited again: only meshes whose
        // material was just added are.
        auto h = weathered->material(own.handle, *level, *standard, *worn);
        if (!h) continue;
        // Without the removal the mesh would carry both material components.
        commands.entity(mesh).remove<MeshMaterial<StandardMaterial>>().insert(MeshMaterial<WearMaterial>{*h});
    }
}

void WearPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<WearMaterial>{});
    // A cache already in the world is kept, along with the handles it holds.
    if (!app.world().has<Weathered>()) app.insert_resource(Weathered{});
    // By its type: the shader maths has a `weather` of its own.
    using System = void (*)(engine::Commands, engine::ResMut<Weathered>, engine::OptRes<engine::Assets<StandardMaterial>>,
                            engine::ResMut<engine::Assets<WearMaterial>>,
                            engine::Query<Entity, const MeshMaterial<StandardMaterial>,
                                          engine::Added<MeshMaterial<StandardMaterial>>, engine::Without<Unworn>>,
                            engine::Query<const engine::Parent>, engine::Query<const Wear>);
    app.add_systems(engine::Update, engine::make_system<static_cast<System>(&weather)>());
}

}  // namespace client::battle::wear
