/*
 * Gives the meshes under rune and crystal props a tintable copy of their standard material.
 * `tint_glyphs` sorts unmarked props with `kind_of`, walks the descendants of the chosen ones and
 * swaps materials through `converted`, which fills the `Glyphs` cache. `glow` later writes its
 * levels to the cached materials, so one write reaches every mesh sharing a source.
 */
#include "client/battle/xpring/glyphs.h"

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace client::battle::xpring {

namespace {

// The converted material of a source, made on its first use.
template <class M>
std::optional<engine::Handle<M>> converted(const engine::Handle<render::StandardMaterial>& source,
                                           const engine::Assets<render::StandardMaterial>& standard,
                                           engine::Assets<M>& assets,
                                           std::unordered_map<engine::AssetId, engine::Handle<M>>& cache) {
    // Keyed by the source's id: two props with the same source material share one converted
    // handle.
    if (auto it = cache.find(source.id()); it != cache.end()) return it->second;
    const render::StandardMaterial* base = standard.get(source);
    // A source not found in the assets is not cached, so a later call can still convert it.
    if (!base) return std::nullopt;
    // Strength 0 until `glow` writes a level.
    auto handle = assets.add(M{*base, {teal_with(0)}});
    cache.emplace(source.id(), handle);
    return handle;
}

}  // namespace

// Case matters: "rune_a" is `other`.
PropKind kind_of(std::string_view name) {
    if (name.size() >= 5 && name.starts_with("Rune_")) return PropKind::glyph;
    if (name.size() >= 7 && name.starts_with("Crystal")) return PropKind::crystal;
    return PropKind::other;
}

void tint_glyphs(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
                 engine::Query<engine::Entity, const kit::KitProp, const engine::GlobalTransform,
                               engine::Without<GlyphChecked>>
                     props,
                 engine::Query<const engine::Children> children,
                 engine::Query<const render::MeshMaterial<render::StandardMaterial>, engine::Without<Glyph>> meshes,
                 engine::OptRes<engine::Assets<render::StandardMaterial>> standard,
                 engine::ResMut<engine::Assets<GlyphMaterial>> glyph_assets,
                 engine::ResMut<engine::Assets<CrystalMaterial>> crystal_assets, engine::ResMut<Glyphs> glyphs,
                 engine::Query<XpRing> rings) {
    // Without a world there is no centre to measure from; no prop is marked, so all wait for a
    // later run.
    if (!game->world) return;
    const engine::Vec3 centre = rotation->to_world(game->world->map().centre);
    bool any = false;
    std::deque<engine::Entity> todo;
    for (auto [prop, model, at] : props) {
        PropKind kind = kind_of(model.name);
        // Distance on the ground plane only, height ignored: an offset of (3, 4) is 5 m and stays
        // a crystal, (5, 5) is about 7.07 m and becomes `other`.
        if (kind == PropKind::crystal &&
            std::hypot(at.translation.x - centre.x, at.translation.z - centre.z) > crystal_reach_m)
            kind = PropKind::other;
        if (kind == PropKind::other) {
            commands.entity(prop).insert(GlyphChecked{});
            continue;
        }
        // The prop stays unmarked here and is met again on the next run.
        if (!standard) continue;
        bool converted_one = false;
        todo.clear();
        auto queue_children = [&](engine::Entity e) {
            if (auto kids = children.get(e))
                for (engine::Entity k : std::get<0>(*kids).entities) todo.push_back(k);
        };
        // The walk starts at the children, so a material on the prop entity itself is not looked
        // at.
        queue_children(prop);
        while (!todo.empty()) {
            const engine::Entity e = todo.front();
            todo.pop_front();
            // Queued before the mesh test, since an entity without a matching mesh may still have
            // children with one.
            queue_children(e);
            auto mesh = meshes.get(e);
            if (!mesh) continue;
            const auto& source = std::get<0>(*mesh).handle;
            auto cmd = commands.entity(e);
            if (kind == PropKind::glyph) {
                auto h = converted(source, *standard, *glyph_assets, glyphs->glyphs);
                if (!h) continue;
                cmd.remove<render::MeshMaterial<render::StandardMaterial>>().insert(Glyph{}).insert(
                    render::MeshMaterial<GlyphMaterial>{*h});
            } else {
                auto h = converted(source, *standard, *crystal_assets, glyphs->crystals);
                if (!h) continue;
                cmd.remove<render::MeshMaterial<render::StandardMaterial>>().insert(Glyph{}).insert(
                    render::MeshMaterial<CrystalMaterial>{*h});
            }
            converted_one = true;
        }
        // Marked only after a conversion; a prop whose meshes yielded none is tried again.
        if (converted_one) {
            commands.entity(prop).insert(GlyphChecked{});
            any = true;
        }
    }
    if (!any) return;
    // The levels reach the new materials on the next update, changed or not.
    for (auto [ring] : rings) {
        // Levels are 0 or more, so -1 puts the difference at 1 or above, well past `glow`'s step
        // of 0.02, and forces a write.
        ring->crystal_shown = -1;
        ring->glyph_shown = -1;
    }
}

}  // namespace client::battle::xpring
