// Stuck arrows: at the graphics quality High, arrows, bolts and thrown axes
// that land stay a while, stuck in the ground where they fell or in the
// body (or corpse) of the unit they hit, on the torso bone nearest the
// landing point so that they move with its animation. `settle` turns each
// landed projectile into a stuck arrow or removes it; `expire` ages the
// ground arrows out after 8 s and keeps at most 400 in all. A body carries
// at most 6; arrows stuck in it go with it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "client/battle/land/land.h"
#include "client/battle/models/models.h"
#include "client/battle/quiver/landed.h"
#include "client/battle/units/bodies.h"
#include "client/render/look.h"
#include "engine/engine.h"

// Include this header after the other battle headers: the render look's
// opens the client's render namespace.
namespace client::battle::quiver {

// The renderer, whichever headers came before.
namespace render = ::render;

struct Stuck {
    std::optional<engine::Entity> body;  // the unit body or corpse; none in the ground
    float since = 0;                     // engine seconds
};

inline constexpr std::size_t most_in_a_body = 6;
inline constexpr std::size_t most_in_all = 400;
inline constexpr float ground_life_s = 8.0f;
// A stuck arrow in a body stands this much less deep than in the ground.
inline constexpr float body_standoff_m = 0.22f;

// The bones an arrow may stick to, matched exactly.
inline constexpr std::array<std::string_view, 9> torso_bones{
    "Hips",         "Chest",         "Spine",          "Spine01",        "Spine02",
    "Bip001 Neck",  "Bip001 Spine",  "Bip001 Pelvis",  "Bip001 Spine001"};

// How far a shot kind goes into what it hit (arrow 0.36, bolt 1.07, axe
// 0.08 m); none for the kinds that never stick.
std::optional<float> depth_of(data::model::world::ShotKind shot);
bool is_torso_bone(std::string_view name);

struct Room {
    std::size_t remove = 0;  // of the body's oldest arrows
    bool has_room = false;
    bool operator==(const Room&) const = default;
};
// A body with `existing` arrows that took `added` earlier this frame: room
// while fewer than 6 were added, and as many oldest go as keep it at 6.
Room room_on(std::size_t existing, std::size_t added);

// The projectile's long axis (local +y) in the world.
engine::Vec3 direction_of(const engine::Transform& t);
// The transform moved to `point` less (depth - 0.22) along its long axis.
engine::Transform embedded(const engine::Transform& t, float depth, engine::Vec3 point);

using Bodies = engine::Query<engine::Entity, const units::UnitBody>;
using Corpses = engine::Query<engine::Entity, const models::Corpse>;

// Every frame in the match, after the missiles fly.
void settle(engine::Commands commands, engine::Query<engine::Entity, const Landed> landed,
            engine::OptRes<client::render::RenderLook> look, engine::OptRes<land::Land> land,
            engine::Res<engine::Time> time, Bodies bodies, Corpses corpses,
            engine::Query<const engine::Children> children, engine::Query<const engine::Name> names,
            engine::Query<const engine::GlobalTransform> globals, engine::Query<engine::Entity, const Stuck> stuck);

// Every frame in the match, after `settle`.
void expire(engine::Commands commands, engine::OptRes<client::render::RenderLook> look, engine::Res<engine::Time> time,
            engine::Query<engine::Entity, const Stuck> stuck);

}  // namespace client::battle::quiver
