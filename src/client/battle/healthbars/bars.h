// The health bars: a small bar floating above every unit and every exposed,
// standing structure in sight, turned toward the camera, with the health
// fill, the pale trail of health just lost and, for casters, a mana row.
// `sync` keeps one record per bar, made, filled and dropped every frame,
// and draws the shown ones as the quads of one mesh (see sheet.h) with one
// material, on one entity; the mesh is handed to the renderer only in a
// frame when what it draws changed, and the entity is hidden while no bar
// is shown. `prepare` empties it all when a match begins.
//
//     app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(healthbars::prepare));
//     app.add_systems(engine::Update, ENGINE_SYSTEM(healthbars::sync));
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "client/battle/healthbars/facts.h"
#include "client/battle/healthbars/look.h"
#include "client/battle/healthbars/sheet.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "engine/engine.h"
#include "render/mesh.h"

namespace client::battle::healthbars {

inline constexpr std::uint32_t no_quad = std::numeric_limits<std::uint32_t>::max();

// One bar's state between frames.
struct HealthBar {
    std::uint32_t kind = unit_bar;  // unit_bar or structure_bar
    std::uint32_t id = 0;           // unit or structure id
    float shown = 0;                // the health share last read
    float trail = 0;                // the trailing share
    float hit_at = 0;               // game time of the last drop
    engine::Vec3 at;                // the bar's centre in the world
    std::uint32_t quad = no_quad;   // its quad in the mesh this frame; no_quad while hidden
    bool operator==(const HealthBar&) const = default;
};

// The match's bars and what draws them, made on demand.
struct BarParts {
    // Every bar, ascending kind and then id.
    std::vector<HealthBar> bars;
    // The shown bars' quads, their material and the entity drawing them.
    engine::Handle<render::Mesh> mesh;
    engine::Handle<BarLook> look;
    std::optional<engine::Entity> drawer;
    // Kept between frames for their room, so that a steady frame allocates
    // nothing: the next frame's bars and the mesh being built.
    std::vector<HealthBar> next;
    Sheet sheet;
};

// The bar of unit or structure `id` (`kind` unit_bar or structure_bar), if
// it has one.
const HealthBar* find(const BarParts& parts, std::uint32_t kind, std::uint32_t id);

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

// Makes, updates and drops the bars and draws the shown ones (after
// units::sync).
void sync(engine::World& w);

}  // namespace client::battle::healthbars
