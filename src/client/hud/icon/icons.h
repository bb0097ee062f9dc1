// The interface icons: one monochrome atlas whose glyph coverage the icon
// material paints in any colours. Icons hands out one material per
// distinct (name, paint) at 8-bit precision, so widgets that rebuild reuse
// their materials. A power's name resolves to its icon through the aliases.
//
//   auto handle = icons->material("gold", rich::ink(colour), *materials);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/hud/icon/atlas.h"
#include "client/hud/icon/paint.h"
#include "data/model/game_data.h"
#include "engine/assets.h"
#include "render/image.h"
#include "ui/material.h"
#include "ui/node.h"

namespace client::hud::icon {

using ui::Float4;

// The icon shader's record, colours linear.
struct IconStyle {
    Float4 tint{};
    Float4 shade{};
    Float4 back{};   // alpha forced to 1; all zero without a back
    Float4 cell{};   // top-left corner and size in texture coordinates
    Float4 state{};  // sweep share, disabled (> 0.5), glow, pulse depth
    friend bool operator==(const IconStyle&, const IconStyle&) = default;
};

struct IconMaterial {
    IconStyle style;
    engine::Handle<::render::Image> atlas;
    friend bool operator==(const IconMaterial&, const IconMaterial&) = default;

    std::vector<Float4> record() const { return {style.tint, style.shade, style.back, style.cell, style.state}; }
    engine::AssetId texture() const { return atlas.id(); }
};

using IconNode = ui::MaterialNode<IconMaterial>;

// The cache key: the name as given, the colours as 8-bit sRGB RGBA (back
// four zeros when absent) and glow x 100 clamped to 0..255, truncated.
struct MaterialKey {
    std::string name;
    std::array<std::uint8_t, 12> colours{};
    std::uint8_t glow = 0;
    bool operator==(const MaterialKey&) const = default;
};
struct MaterialKeyHash {
    std::size_t operator()(const MaterialKey& k) const;
};
MaterialKey key_of(std::string_view name, const Paint& paint);

struct Icons {
    engine::Handle<::render::Image> atlas;
    std::uint32_t columns = 0;
    std::uint32_t rows = 0;
    std::unordered_map<std::string, std::uint32_t> index;
    std::unordered_map<std::string, std::string> aliases;
    std::unordered_map<MaterialKey, engine::Handle<IconMaterial>, MaterialKeyHash> cache;

    // The record of the name (alias first; an unknown name, or a cell past
    // the atlas, takes cell 0) painted so.
    IconStyle style(std::string_view name, const Paint& paint) const;
    // The shared material of the key, made on first use.
    engine::Handle<IconMaterial> material(std::string_view name, const Paint& paint,
                                          engine::Assets<IconMaterial>& materials);
    // A new material of the same content, never cached, for in-place edits.
    engine::Handle<IconMaterial> fresh(std::string_view name, const Paint& paint,
                                       engine::Assets<IconMaterial>& materials) const;
    // The icon's node: size x size with the shared material.
    std::pair<ui::Node, IconNode> node(std::string_view name, const Paint& paint, float size,
                                       engine::Assets<IconMaterial>& materials);
};

// Each power with an icon: its key, and its shown name unless that is
// another power's key -> the icon's name.
std::unordered_map<std::string, std::string> power_aliases(const data::model::GameData& data);

// An index whose cells all lie inside the atlas: a cell at or past
// columns x rows (0 counting as 1) would sample beyond it, so it counts as
// an unknown name, with one warning naming the icon.
AtlasIndex checked(AtlasIndex index);

}  // namespace client::hud::icon
