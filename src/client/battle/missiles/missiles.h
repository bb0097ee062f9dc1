// Missiles: every projectile of the scene flies as one presentation entity
// from the first frame it is listed until the play head passes its landing
// tick, then the entity is handed to the landing code (`quiver::Landed`).
// A missile's path is fixed when it spawns, from the projectile view and
// from numbers drawn from its id, so every client draws the same flight.
// Shot kinds differ in mesh, material, arc and spin; solid shots show the
// shooting seat's weapon research; shots from towers start at the tower's
// top; lightning shots are drawn as a bolt and a flare.
//
//   const engine::Transform t = missiles::place(rotation, m.kind, m, progress, now);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "client/battle/bolts/bolts.h"
#include "client/battle/particles/flare.h"
#include "client/battle/particles/kit.h"
#include "client/battle/quiver/landed.h"
#include "client/battle/scene/scene.h"
#include "client/battle/shards/shards.h"
#include "client/battle/streaks/streaks.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "data/model/shot_kind.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::missiles {

using data::model::world::ShotKind;

struct Missile {
    sim::state::Target target;
    sim::Vec2 from;     // the source point, metres
    sim::Vec2 aim;      // the target's ground point, refreshed while listed
    sim::Vec2 scatter;  // from `aim` to the landing point
    std::uint64_t launched = 0, lands = 0;  // ticks
    float end_height = 0, start_height = 0;  // metres
    std::uint32_t id = 0;   // the projectile's
    bool from_tower = false;
    ShotKind kind = ShotKind::Arrow;
};

using Look = std::pair<engine::Handle<::render::Mesh>, engine::Handle<::render::StandardMaterial>>;

// Kept for the whole run.
struct Arsenal {
    std::map<std::pair<ShotKind, std::uint8_t>, Look> looks;  // (kind, look tier 1 to 6), made on first use
    std::set<std::uint32_t> landed;  // ids landed while still listed
};

// --- the path (pure)

// The kind's arc height: arrow 2, bolt 0.8, stone 5, axe 1.4 m, else 0.
float arc_of(ShotKind kind);
// Orbs and magic fly straight and unturned.
bool straight(ShotKind kind);
// The shortest rotation taking +Y to the direction of v; +Y itself when v
// has no finite length.
engine::Quat turn_from_up(engine::Vec3 v);
// The world point of the path at share q of the flight.
engine::Vec3 path_at(const view::ViewRotation& rotation, ShotKind kind, const Missile& m, float q);
// The missile's transform at a progress (0 to 1) and the time now.
engine::Transform place(const view::ViewRotation& rotation, ShotKind kind, const Missile& m, float progress, float now);
// The share of the flight at the play head (ticks): a landing tick not after
// the launch tick counts as a flight of one tick.
float progress(const Missile& m, double time);
// Whether a progress has landed (at least 1 - 2^-25).
bool landed_at(float progress);

// --- spawning (pure)

struct Scatter {
    sim::Vec2 offset;
    float end_height = 0;
};
// Where a projectile of this id lands around its aim, within radius r and
// between the two heights: three SplitMix64 draws from the id.
Scatter scatter_of(std::uint32_t id, float radius, float low, float high);
// The scatter radius and landing heights of what the projectile is aimed at.
struct Spread {
    float radius = 1.4f, low = 1.5f, high = 4.0f;
};
Spread spread_of(const config::Game& game, const scene::Scene& scene, const sim::state::Target& target);
// The launch height at the source point: 1.2 m, raised to the top of a
// held tower, gate or other structure within 3 m (a tower's top plus the
// kind's extra).
float launch_height(const config::Game& game, const scene::Scene& scene, sim::Vec2 from, ShotKind kind);
// Whether a held tower stands within 3 m of the point.
bool from_tower(const scene::Scene& scene, sim::Vec2 point);
// The look tier of a weapons research level: 0 gives 1, 1-2: 2, 3-5: 3,
// 6-8: 4, 9: 5, 10 on: 6.
std::uint8_t tier_of(std::uint32_t weapons);
// The look tier of a projectile's owner in this scene.
std::uint8_t look_tier(const scene::Scene& scene, const sim::ids::Owner& owner);
// Per lightning projectile id, its hop within its volley (same launch tick
// and owner): its landing tick minus the volley's earliest.
std::map<std::uint32_t, std::uint32_t> hops(const scene::Scene& scene);
// The chain falloff of the first tower crown by name that shoots lightning
// and chains; 1 without one.
float falloff_base(const data::model::GameData& data);
// A structure held by a seat: every structure belongs to a seat, and it
// holds it while it stands.
bool held(const protocol::frame::StructureView& s);

// --- looks

::render::Mesh mesh_of(ShotKind kind, std::uint8_t tier);
engine::Handle<::render::StandardMaterial> solid(engine::Assets<::render::StandardMaterial>& materials);
engine::Handle<::render::StandardMaterial> glowing(engine::Assets<::render::StandardMaterial>& materials,
                                                    const ::render::Color& colour, const ::render::Color& emissive);
// The (kind, tier) look, made and kept in the arsenal on first use.
Look look_for(Arsenal& arsenal, ShotKind kind, std::uint8_t tier, engine::Assets<::render::Mesh>& meshes,
              engine::Assets<::render::StandardMaterial>& materials);

// --- the system

using Flying = engine::Query<engine::Entity, Missile, engine::Transform>;

void fly(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
         engine::Res<engine::Time> time, engine::OptRes<config::Game> game, engine::ResMut<Arsenal> arsenal,
         engine::ResMut<engine::Assets<::render::Mesh>> meshes,
         engine::ResMut<engine::Assets<::render::StandardMaterial>> materials, engine::OptRes<bolts::BoltLook> bolt_look,
         engine::OptRes<shards::ShardLook> shard_look, engine::OptRes<particles::Kit> kit,
         engine::OptRes<streaks::StreakLook> streak_look, engine::MessageWriter<particles::Flare> flares,
         Flying missiles);

// Until the landing code exists: a landed missile goes in the next frame.
void sweep(engine::Commands commands, engine::Query<engine::Entity, engine::With<quiver::Landed>> landed);

}  // namespace client::battle::missiles
