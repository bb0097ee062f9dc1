// The layered ground of the plain battlefield: one flat plane over the map
// painted from four tiling textures (grass, dirt, stone, forest floor) by a
// layer-weight image computed once per match (weights.h), blended by the
// textures' brightness in its own shader (ground.mat).
//
//   auto splat = images.add(*ground::splat_image(game, rotation));
//   if (auto m = ground::material(game, look, splat)) plane(grounds.add(std::move(*m)));
#pragma once

#include <array>
#include <optional>

#include "client/battle/ground/weights.h"
#include "client/config/game.h"
#include "client/look/look.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"

namespace client::battle::ground {

using ImageHandle = engine::Handle<::render::Image>;

// The shader's numbers; `material` fills them.
struct GroundSettings {
    float detail_m = 6.0f;     // metres per repeat of the detail textures
    float macro_m = 70.0f;     // metres per repeat of the broad brightness swing
    float blend_depth = 0.25f;
    float variation = 0.12f;
    float map_m = 220.0f;      // the side of the map square
    std::array<float, 4> grass_tint{0.92f, 1.0f, 0.88f, 1.0f};
    std::array<float, 4> dirt_tint{0.86f, 0.80f, 0.74f, 1.0f};
    std::array<float, 4> stone_tint{0.92f, 0.92f, 0.95f, 1.0f};
    std::array<float, 4> floor_tint{1.0f, 1.0f, 1.0f, 1.0f};
    friend bool operator==(const GroundSettings&, const GroundSettings&) = default;
};

// The dirt tint where the stone texture stands in for a missing dirt one,
// and the floor tint where the grass stands in for the forest floor.
inline constexpr std::array<float, 4> dirt_from_stone{0.92f, 0.74f, 0.52f, 1.0f};
inline constexpr std::array<float, 4> floor_from_grass{0.55f, 0.62f, 0.45f, 1.0f};

struct GroundLayers {
    GroundSettings settings;
    ImageHandle splat, grass, dirt, stone, floor;

    ::render::MaterialSource source(const ::render::StandardMaterial& base) const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const GroundLayers&, const GroundLayers&) = default;
};

using GroundMaterial = ::render::Extended<::render::StandardMaterial, GroundLayers>;

// Registers the ground material's kind; the battle plugin adds it.
struct GroundPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// The layer-weight image: round(2 x map side) texels a side, two a metre,
// red dirt, green stone, blue forest floor, alpha 255; linear, filtered
// linearly and clamped at the edges. Rows run with the view's z, columns
// with its x, the map centre in the middle. Nothing without a map.
std::optional<::render::Image> splat_image(const config::Game& game, const view::ViewRotation& rotation);

// The ground material over the stored layer-weight image, or nothing when
// the look has no grass or no stone texture. A missing dirt texture is
// stood in for by the stone, a missing floor by the grass, each tinted.
std::optional<GroundMaterial> material(const config::Game& game, const look::Look& look, const ImageHandle& splat);

}  // namespace client::battle::ground
