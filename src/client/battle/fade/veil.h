#pragma once
// Veil levels made visible: while a fading object is veiled, every mesh part
// below it shows a see-through variant of its own material (one variant per
// solid material and level, shared by every part that uses it) and carries
// a shadow-only copy, so that the object's shadow stays on the ground. On
// level 0 the parts get their solid materials back and the copies go.
//
// Written once over the material kind; a kind joins by having a `Ghostly`.
//
//     app.add_systems(engine::Update, ENGINE_SYSTEM(fade::veil<render::StandardMaterial>));

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "client/battle/fade/marks.h"
#include "client/battle/shafts/shaft.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"

namespace client::battle::fade {

// The base alpha of a see-through part at a veil level (1 to 4; above 4 as 4).
float veil_alpha(std::uint8_t level);

// How a material kind makes its see-through copy: blended transparency, the
// base colour's alpha set, everything else copied as it is.
template <class M>
struct Ghostly;

template <>
struct Ghostly<render::StandardMaterial> {
    static render::StandardMaterial ghost(const render::StandardMaterial& m, float alpha) {
        render::StandardMaterial out = m;
        out.alpha_mode = render::AlphaMode::blend;
        out.base_color.a = alpha;
        return out;
    }
    static const render::StandardMaterial& standard(const render::StandardMaterial& m) { return m; }
};

// Every extension of the standard material keeps its own fields and ghosts
// its base.
template <class Ext>
struct Ghostly<render::Extended<render::StandardMaterial, Ext>> {
    using M = render::Extended<render::StandardMaterial, Ext>;
    static M ghost(const M& m, float alpha) {
        M out = m;
        out.base = Ghostly<render::StandardMaterial>::ghost(m.base, alpha);
        return out;
    }
    static const render::StandardMaterial& standard(const M& m) { return m.base; }
};

// The variants of one kind, by solid material and level, and the
// shadow-only material of each solid one. Entries stay for the program run.
template <class M>
struct Variants {
    struct Key {
        engine::AssetId solid = 0;
        std::uint8_t level = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const { return std::hash<std::uint64_t>{}(k.solid * 8 + k.level); }
    };
    std::unordered_map<Key, engine::Handle<M>, KeyHash> ghosts;
    std::unordered_map<engine::AssetId, engine::Handle<render::ShadowOnlyMaterial>> shadows;
};

// On a part showing a variant: its solid material.
template <class M>
struct Solid {
    engine::Handle<M> handle;
    bool operator==(const Solid&) const = default;
};

// The part got its no-shadow marker from veiling, and loses it on restore.
struct Unshaded {
    bool operator==(const Unshaded&) const = default;
};

// The variant of a solid material at a level; none while the solid one is
// not in the assets (nothing is cached then).
template <class M>
std::optional<engine::Handle<M>> ghost_of(const engine::Handle<M>& solid, std::uint8_t level,
                                          engine::Assets<M>& assets, Variants<M>& variants) {
    const typename Variants<M>::Key key{solid.id(), level};
    if (auto found = variants.ghosts.find(key); found != variants.ghosts.end()) return found->second;
    const M* source = assets.get(solid);
    if (!source) return std::nullopt;
    auto handle = assets.add(Ghostly<M>::ghost(*source, veil_alpha(level)));
    variants.ghosts.emplace(key, handle);
    return handle;
}

// The shadow-only material that casts what the solid one would.
template <class M>
std::optional<engine::Handle<render::ShadowOnlyMaterial>> shadow_of(
    const engine::Handle<M>& solid, const engine::Assets<M>& assets,
    engine::Assets<render::ShadowOnlyMaterial>& shadows, Variants<M>& variants) {
    if (auto found = variants.shadows.find(solid.id()); found != variants.shadows.end()) return found->second;
    const M* source = assets.get(solid);
    if (!source) return std::nullopt;
    auto handle = shadows.add(render::ShadowOnlyMaterial::of(Ghostly<M>::standard(*source)));
    variants.shadows.emplace(solid.id(), handle);
    return handle;
}

namespace detail {

// The shadow-only copy of a part: its mesh, exactly on it.
engine::Entity spawn_shadow_copy(engine::Commands& commands, engine::Entity part, const render::Mesh3d& mesh,
                                 const engine::Handle<render::ShadowOnlyMaterial>& shadow);

template <class F>
void each_descendant(engine::Entity root, engine::Query<const engine::Children>& children, F f) {
    auto kids = children.get(root);
    if (!kids) return;
    for (engine::Entity k : std::get<0>(*kids).entities) {
        f(k);
        each_descendant(k, children, f);
    }
}

}  // namespace detail

template <class M>
void veil(engine::Commands commands, engine::Query<engine::Entity, const Veiled, engine::Changed<Veiled>> roots,
          engine::Query<const engine::Children> children,
          engine::Query<const render::Mesh3d, const render::MeshMaterial<M>, engine::Opt<const Solid<M>>,
                        engine::Opt<const render::NotShadowReceiver>, engine::Opt<const render::NotShadowCaster>,
                        engine::Without<ShadowProxy>>
              parts,
          engine::Query<engine::Entity, engine::With<ShadowProxy>> proxies,
          engine::Query<engine::Entity, engine::With<Unshaded>> unshaded, engine::ResMut<engine::Assets<M>> materials,
          engine::ResMut<engine::Assets<render::ShadowOnlyMaterial>> shadows, engine::ResMut<Variants<M>> variants) {
    for (auto [root, veiled] : roots) {
        const std::uint8_t level = veiled.level;
        detail::each_descendant(root, children, [&](engine::Entity e) {
            auto part = parts.get(e);
            if (!part) return;
            const auto& [mesh, material, solid, no_receive, no_cast] = *part;
            if (!solid) {
                if (level == 0) return;
                auto ghost = ghost_of(material.handle, level, *materials, *variants);
                if (!ghost) return;
                auto cmd = commands.entity(e);
                if (!no_receive) cmd.insert(render::NotShadowReceiver{}).insert(Unshaded{});
                cmd.insert(render::MeshMaterial<M>{*ghost}).insert(Solid<M>{material.handle});
                // A part that cast no shadow gains none by fading.
                if (no_cast) return;
                if (auto shadow = shadow_of(material.handle, *materials, *shadows, *variants))
                    detail::spawn_shadow_copy(commands, e, mesh, *shadow);
                return;
            }
            if (level >= 1) {
                if (auto ghost = ghost_of(solid->handle, level, *materials, *variants))
                    commands.entity(e).insert(render::MeshMaterial<M>{*ghost});
                return;
            }
            auto cmd = commands.entity(e);
            cmd.insert(render::MeshMaterial<M>{solid->handle}).template remove<Solid<M>>();
            if (no_receive && unshaded.contains(e)) cmd.template remove<render::NotShadowReceiver>().template remove<Unshaded>();
            if (auto kids = children.get(e))
                for (engine::Entity k : std::get<0>(*kids).entities)
                    if (proxies.contains(k)) commands.entity(k).despawn();
        });
    }
}

}  // namespace client::battle::fade
