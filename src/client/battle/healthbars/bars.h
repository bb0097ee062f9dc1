// The health bars: a small bar floating above every unit and every exposed,
// standing structure in sight, turned toward the camera, with the health
// fill, the pale trail of health just lost and, for casters, a mana row.
// `sync` creates, moves, fills, shows and removes them every frame;
// `prepare` empties the caches when a match begins. Each bar draws its own
// copy of its owner's look, whose tag carries its shares; transforms, tags,
// visibility and meshes are written only when they change.
//
//     app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(healthbars::prepare));
//     app.add_systems(engine::Update, ENGINE_SYSTEM(healthbars::sync));
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <tuple>
#include <variant>

#include "client/battle/healthbars/facts.h"
#include "client/battle/healthbars/look.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::battle::healthbars {

// On a bar entity.
struct HealthBar {
    std::uint32_t kind = unit_bar;  // unit_bar or structure_bar
    std::uint32_t id = 0;           // unit or structure id
    float shown = 0;                // the health share last read
    float trail = 0;                // the trailing share
    float hit_at = 0;               // game time of the last drop
    engine::Vec3 placed;            // where the bar last took its mesh
    bool parity = false;            // which of its size's two meshes it uses
    bool operator==(const HealthBar&) const = default;
};

// The match's bar meshes and looks, filled on demand.
struct BarParts {
    // (width in millimetres, parity, mana row)
    std::map<std::tuple<std::uint32_t, bool, bool>, engine::Handle<render::Mesh>> meshes;
    // (neutral, owner seat, mana row): the look each bar copies.
    std::map<std::tuple<bool, std::uint8_t, bool>, BarLook> looks;
};

// What the pointer rests on: a unit within 0.8 m of its edge (the nearest
// edge, lowest id on ties), else a structure within its footprint and 1 m.
struct Hovered {
    std::optional<sim::ids::UnitId> unit;
    std::optional<sim::ids::StructureId> structure;
    bool operator==(const Hovered&) const = default;
};
Hovered hovered(const scene::Scene& scene, const config::Game& game, sim::Vec2 point);

// The trail after a frame: it holds at least the share for 0.35 s after
// the last drop, then drains 0.9 of the bar a second down to the share.
float trail_after(float trail, float share, float since_hit_s, float dt);

// A fresh, empty BarParts (on entering a match).
void prepare(engine::Commands commands);

// Creates, updates, shows, hides and removes the bars (after units::sync).
void sync(engine::World& w);

}  // namespace client::battle::healthbars
