// The rune stones and crystals at the map centre answering the experience
// ring: every mesh of a rune prop ("Rune_…") and of a crystal prop
// ("Crystal…" within 6 m of the centre) is given a material of its own
// over a copy of its standard material, one per source material, which
// `glow` then colours from the ring's levels.
#pragma once

#include <string_view>
#include <unordered_map>

#include "client/battle/xpring/materials.h"
#include "client/battle/xpring/xpring.h"
#include "client/config/game.h"
#include "client/kit/components.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::xpring {

// The converted materials by the asset id of their source material, kept
// for the program run.
struct Glyphs {
    std::unordered_map<engine::AssetId, engine::Handle<CrystalMaterial>> crystals;
    std::unordered_map<engine::AssetId, engine::Handle<GlyphMaterial>> glyphs;
};

// On a mesh whose material was converted (not the spawn portals' glyph).
struct Glyph {
    bool operator==(const Glyph&) const = default;
};

// On an asset-pack prop that needs no further look.
struct GlyphChecked {
    bool operator==(const GlyphChecked&) const = default;
};

enum class PropKind { other, glyph, crystal };
// By the prop's model name: "Rune_…" a glyph prop, "Crystal…" a crystal.
PropKind kind_of(std::string_view name);

inline constexpr float crystal_reach_m = 6.0f;

void tint_glyphs(engine::Commands commands, engine::Res<config::Game> game, engine::Res<view::ViewRotation> rotation,
                 engine::Query<engine::Entity, const kit::KitProp, const engine::GlobalTransform,
                               engine::Without<GlyphChecked>>
                     props,
                 engine::Query<const engine::Children> children,
                 engine::Query<const render::MeshMaterial<render::StandardMaterial>, engine::Without<Glyph>> meshes,
                 engine::OptRes<engine::Assets<render::StandardMaterial>> standard,
                 engine::ResMut<engine::Assets<GlyphMaterial>> glyph_assets,
                 engine::ResMut<engine::Assets<CrystalMaterial>> crystal_assets, engine::ResMut<Glyphs> glyphs,
                 engine::Query<XpRing> rings);

}  // namespace client::battle::xpring
