// The wards over the locked island levels: over every level above the
// first a flattened glowing dome of two shells (a dark veil and a lattice
// with runes and a bright rim), which dissolves from within over 1.8 s
// once the own hero has reached that level number.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::island::shroud {

// The ward shader's four parameters.
struct WardShape {
    std::array<float, 4> centre{};  // dome centre (world), shell radius
    std::array<float, 4> glow{};    // glow colour, strength (the veil's opacity)
    std::array<float, 4> rim{};     // rim and rune colour, rim strength
    std::array<float, 4> state{};   // dissolve 0..1, veil flag, vertical squash, 0
    bool operator==(const WardShape&) const = default;
};

struct WardLook {
    WardShape look;
    // The compiled variant with the base's shading, blending and culling;
    // only the shells' two are compiled (any other base draws as the
    // nearer of them).
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using WardMaterial = render::Extended<render::StandardMaterial, WardLook>;

// One shell of a ward.
struct Shroud {
    std::uint32_t level = 0;
    std::optional<float> since;  // game seconds the lift began
    bool operator==(const Shroud&) const = default;
};

inline constexpr float lift_seconds = 1.8f;
inline constexpr float squash = 0.45f;

// The dome's centre over level L (L ≥ 2), 0.5 m above its base.
engine::Vec3 dome_centre(const config::Game& game, std::uint32_t level);
// The outer radius of every ward.
float ward_radius(const config::Game& game);
// The two shells' materials for level L: the veil first, then the lattice.
std::array<WardMaterial, 2> shells(const config::Game& game, std::uint32_t level);

void hang(engine::Commands commands, engine::Res<config::Game> game, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<WardMaterial>> materials);

void lift(engine::Res<battle::scene::Scene> scene, engine::Res<engine::Time> time,
          engine::Query<Shroud, render::Visibility, const render::MeshMaterial<WardMaterial>> shells,
          engine::ResMut<engine::Assets<WardMaterial>> materials);

}  // namespace client::island::shroud
