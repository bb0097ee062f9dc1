// Tapestries made visible: each bare Tapestry entity gets a curved, gently
// rippled cloth with a vertex-painted shade and a short golden rod across
// its top edge. Meshes and materials are built in code and cached, so that
// equal tapestries share them.
//
//   commands.spawn(tapestry::Tapestry{render::Color::srgb(0.7f, 0.1f, 0.1f), 2.1f, 5.0f, 2.4f},
//                  engine::Transform{}, engine::Visibility::inherited).set_parent(tower);
//   // ... the next run of tapestry::hang dresses it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "client/battle/tapestry/tapestry.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::tapestry {

// Exact bit patterns of a tapestry's sizes, as cache keys.
using RodKey = std::array<std::uint32_t, 2>;    // radius, top
using ClothKey = std::array<std::uint32_t, 3>;  // radius, top, drop
struct BitsHash {
    template <std::size_t N>
    std::size_t operator()(const std::array<std::uint32_t, N>& bits) const {
        std::uint64_t h = 14695981039346656037ull;
        for (std::uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
};

// What hang has made; kept for the life of the application.
struct Hangings {
    // Shared by every rod, made when the first is needed.
    std::optional<engine::Handle<render::StandardMaterial>> rod_material;
    std::unordered_map<ClothKey, engine::Handle<render::Mesh>, BitsHash> cloths;
    std::unordered_map<RodKey, engine::Handle<render::Mesh>, BitsHash> rods;
    // By the cloth colour in 8-bit sRGB (packed_srgb).
    std::unordered_map<std::uint32_t, engine::Handle<render::StandardMaterial>> cloth_materials;
};

// The colour in 8-bit sRGB red, green, blue and alpha (alpha as it
// stands), red in the high byte.
std::uint32_t packed_srgb(const render::Color& linear);

// The cloth on a cylinder of radius `radius` around the origin's y axis:
// 9 rows × 11 columns, its top edge at `top`, its corners `drop` × 0.8 below
// it and its pointed middle `drop` below. Positions, normals and linear
// vertex colours only.
render::Mesh cloth(float radius, float top, float drop);
// The rod across the cloth's top: an 8-sided capped cylinder along x, 12 %
// longer than the chord of the cloth's arc.
render::Mesh rod(float radius);

// The two materials, the engine's standard one with their values.
render::StandardMaterial cloth_material(const render::Color& colour);
render::StandardMaterial rod_material();

// Dresses every Tapestry entity that has no mesh yet: the cloth on the
// entity, the rod as a child. The inserted mesh takes the entity out of the
// query, so each is dressed once.
void hang(engine::Commands commands,
          engine::Query<engine::Entity, const Tapestry, engine::Without<render::Mesh3d>> bare,
          engine::ResMut<Hangings> hangings, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials);

}  // namespace client::battle::tapestry
