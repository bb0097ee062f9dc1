/*
 * Swaps the standard materials of marked meshes for dyed ones, along two routes. dye handles a
 * whole scene once, when it is reported ready, while dye_parts runs in the Update schedule and
 * works through single meshes marked DyePart. Both get their material from Dyes, so meshes from
 * either route share one when source, colour and cloth agree. RecolourPlugin::build registers the
 * material type, the cache and both routes.
 */
#include "client/battle/recolour/recolour.h"

#include <materials/recolour_variants.h>

#include <utility>
#include <vector>

#include "client/battle/recolour/shade.h"
#include "render/color.h"

namespace client::battle::recolour {

using engine::Entity;
using render::MeshMaterial;
using render::StandardMaterial;

render::MaterialSource RecolourLayers::source(const StandardMaterial& base) const {
    return render::variant_of(embedded::recolour_variants, base);
}

void RecolourLayers::write(render::MaterialWriter& w) const {
    w.set("colour", colour);
    w.set("strength", strength);
    w.set("glow", glow);
    w.set("cloth", cloth);
}

RecolourMaterial dyed_material(const StandardMaterial& source, render::Color colour, bool cloth) {
    // Strength and glow are taken from Settings, so the defaults written in RecolourLayers have no
    // effect on materials made here.
    const Settings defaults;
    return RecolourMaterial{source, RecolourLayers{colour, defaults.strength, defaults.glow, cloth ? 1.0f : 0.0f}};
}

DyeKey key_of(engine::AssetId material, render::Color colour, bool cloth) {
    using render::linear_to_srgb;
    // The colour is linear; the key compares what an 8-bit sRGB picker
    // would show, so colours that differ below that share a material.
    const std::array<float, 4> srgb{linear_to_srgb(colour.r), linear_to_srgb(colour.g), linear_to_srgb(colour.b), colour.a};
    return DyeKey{material, packed(srgb), cloth};
}

std::size_t DyeKeyHash::operator()(const DyeKey& k) const {
    std::uint64_t h = k.material * 0x9e3779b97f4a7c15ull;
    std::uint32_t c = 0;
    for (std::uint8_t b : k.srgb) c = (c << 8) | b;
    // The cloth flag takes the lowest bit below the four colour bytes. That needs 33 bits, so c is
    // widened before the shift: bytes 255, 0, 0, 255 with cloth give 0x1fe0001ff.
    h ^= (std::uint64_t{c} << 1 | (k.cloth ? 1u : 0u)) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return static_cast<std::size_t>(h);
}

std::optional<engine::Handle<RecolourMaterial>> Dyes::material(const engine::Handle<StandardMaterial>& source,
                                                               render::Color colour, bool cloth,
                                                               const engine::Assets<StandardMaterial>& standard,
                                                               engine::Assets<RecolourMaterial>& dyed) {
    const DyeKey key = key_of(source.id(), colour, cloth);
    // The cache is asked first, so a known key is answered even if the source material is not in
    // the store.
    if (auto it = materials.find(key); it != materials.end()) return it->second;
    const StandardMaterial* base = standard.get(source);
    // The failure is not cached, which lets dye_parts ask again with the same key until the source
    // has loaded.
    if (!base) return std::nullopt;
    auto handle = dyed.add(dyed_material(*base, colour, cloth));
    materials.emplace(key, handle);
    return handle;
}

void dye(const render::gltf::SceneInstanceReady& ready, engine::World& w) {
    const Entity root = ready.root;
    if (!w.alive(root)) return;
    const Entity parent = w.parent(root);
    const Entity owner = parent.is_null() ? root : parent;
    const Dyed* mark = w.get<Dyed>(root);
    // A mark on the root wins over one on its parent. Cloth is looked up separately and counts
    // from either of them.
    if (!mark) mark = w.get<Dyed>(owner);
    if (!mark) return;
    const render::Color colour = mark->colour;
    const bool cloth = w.contains<Cloth>(root) || w.contains<Cloth>(owner);

    auto* standard = w.get_resource<engine::Assets<StandardMaterial>>();
    auto* dyed = w.get_resource<engine::Assets<RecolourMaterial>>();
    auto* dyes = w.get_resource<Dyes>();
    // All three resources are checked before any is taken for writing, so a world that lacks one
    // is left as it was.
    if (!standard || !dyed || !dyes) return;
    auto& dyed_store = *w.resource_mut<engine::Assets<RecolourMaterial>>();
    auto& cache = *w.resource_mut<Dyes>();

    // Every descendant, depth first; the swaps are made after the walk so
    // that the walk sees the hierarchy as it was.
    std::vector<std::pair<Entity, engine::Handle<RecolourMaterial>>> swaps;
    // Children are pushed in reverse so that the first is popped first. The root itself is not in
    // the list, so a material on it stays undyed.
    std::vector<Entity> todo(w.children(root).rbegin(), w.children(root).rend());
    while (!todo.empty()) {
        const Entity d = todo.back();
        todo.pop_back();
        const auto kids = w.children(d);
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) todo.push_back(*it);
        const auto* own = w.get<MeshMaterial<StandardMaterial>>(d);
        if (!own) continue;
        if (auto h = cache.material(own->handle, colour, cloth, *standard, dyed_store)) swaps.emplace_back(d, *h);
    }
    for (auto& [d, h] : swaps) {
        // The standard material has to go as well, or the entity would carry both material
        // components.
        w.remove<MeshMaterial<StandardMaterial>>(d);
        w.insert(d, MeshMaterial<RecolourMaterial>{std::move(h)});
    }
}

void dye_parts(engine::Commands commands, engine::ResMut<Dyes> dyes, engine::OptRes<engine::Assets<StandardMaterial>> standard,
               engine::ResMut<engine::Assets<RecolourMaterial>> dyed,
               engine::Query<Entity, const DyePart, const MeshMaterial<StandardMaterial>, engine::Opt<const Cloth>> parts) {
    if (!standard) return;
    for (auto [e, part, own, cloth] : parts) {
        // A miss on a material still loading is tried again next frame.
        auto h = dyes->material(own.handle, part.colour, cloth != nullptr, *standard, *dyed);
        if (!h) continue;
        // Removing the mark and the standard material takes the entity out of this query, so it is
        // dyed once.
        commands.entity(e).remove<DyePart>().remove<MeshMaterial<StandardMaterial>>().insert(MeshMaterial<RecolourMaterial>{*h});
    }
}

void RecolourPlugin::build(engine::App& app) {
    app.add_plugin(render::MaterialPlugin<RecolourMaterial>{});
    // A Dyes resource inserted earlier is kept, along with the materials it has cached.
    if (!app.world().has<Dyes>()) app.insert_resource(Dyes{});
    // By its type: the shader maths has a `dye` of its own.
    using Observer = void (*)(const render::gltf::SceneInstanceReady&, engine::World&);
    app.world().observe<render::gltf::SceneInstanceReady>(static_cast<Observer>(&dye),
                                                          engine::detail::function_name<static_cast<Observer>(&dye)>());
    app.add_systems(engine::Update, ENGINE_SYSTEM(dye_parts));
}

}  // namespace client::battle::recolour
