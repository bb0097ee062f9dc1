// Ruins of damaged and destroyed structures: rubble that drops from the sky
// round a tower, gate or wonder as it loses hit points, with a dark scorch
// disc under it; the toppling base of a tower that falls; and the flattened
// stump and gate rubble the building builder puts under a ruined building.
// Every placement comes from a hash of stable numbers (structure id, stage,
// piece), so every client shows the same ruins.
//
//     // building builder, when a tower shown standing is reported fallen:
//     ruins::topple(commands, {tier, {0.85f * r, r, 0.85f * r}}, transform, now);
//     ruins::stump(commands, building, {tier, transform.scale});
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "engine/time.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::ruins {

// The rubble stage already shown per structure. It only grows during a
// match, so rubble is never dropped twice for one stage.
struct Worn {
    std::map<std::uint32_t, std::uint8_t> stages;
    bool operator==(const Worn&) const = default;
};

// The structure a rubble piece or scorch disc belongs to.
struct Wear {
    std::uint32_t id = 0;
    bool operator==(const Wear&) const = default;
};

// A rubble piece dropping from `from_y` to `to_y`, starting at `start_s`
// (game time).
struct Fall {
    float start_s = 0;
    float from_y = 0;
    float to_y = 0;
    bool operator==(const Fall&) const = default;
};

// A fallen tower's base tilting over about `axis` while it sinks.
struct Topple {
    engine::Transform rest;
    float start_s = 0;
    engine::Vec3 axis{1, 0, 0};
    bool operator==(const Topple&) const = default;
};

// A fallen tower as the building builder hands it over: its model tier
// (0 to 2) and the scale of its base.
struct Ruin {
    std::uint8_t tier = 0;
    engine::Vec3 scale{1, 1, 1};
};

// One flattened rubble prop beside a gate.
struct Rubble {
    std::string name;
    engine::Vec3 at;
    float size = 1;
};

// The rubble props, taken in this cyclic order.
inline constexpr std::array<std::string_view, 5> rubble_names{"Brickwall_debris1", "Rock_02", "Brickwall_debris2",
                                                              "Rock_05", "Rock_03"};
render::Color rubble_tint();
render::Color base_tint();

// The repeatable number in [0, 0.9999] for two words: the hash of a xor b
// on wrapping 32-bit words.
float u(std::uint32_t a, std::uint32_t b);

// The damage stage of a hit-point share x: (x < 0.66) + (x < 0.33).
std::uint8_t stage_of(float share);

// The stage a structure's rubble should show: 2 once fallen, else the stage
// of its hit-point share (a maximum of 0 counting as 1).
std::uint8_t rubble_stage(const protocol::frame::StructureView& s);

// Systems.
void wear(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<view::ViewRotation> rotation, engine::OptRes<land::Land> land, engine::Res<engine::Time> time,
          engine::ResMut<Worn> worn, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<render::StandardMaterial>> materials);
void fall(engine::Res<engine::Time> time, engine::Query<const Fall, engine::Transform> pieces);
void crumble(engine::Commands commands, engine::Res<engine::Time> time,
             engine::Query<engine::Entity, const Topple, engine::Transform> bases);
void reset(engine::ResMut<Worn> worn);

// The pure steps of fall and crumble, at `now`.
float fall_height(const Fall& f, float now);
// None once the base's time is up (1.5 s).
std::optional<engine::Transform> topple_pose(const Topple& t, float now);

// Builders for the building part. `transform` is the building's: its scale
// becomes the record's.
void topple(engine::Commands& commands, const Ruin& ruin, engine::Transform& transform, float now);
void stump(engine::Commands& commands, engine::Entity building, const Ruin& ruin);
void gate_rubble(engine::Commands& commands, engine::Entity building, const Rubble& rubble);

}  // namespace client::battle::ruins
