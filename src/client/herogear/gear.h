// Hero gear: the chosen cards of a hero shown as small floating trinkets
// in the hero's colour (gems, rings, shards and cones at the right hand,
// around the back and over the head), attached by name to nodes of the
// hero's skeleton and moved every frame.
//
//   world.insert(avatar, client::herogear::HeroGear::from_cards(game, "aldric", chosen));
//   app.add_plugin(client::herogear::HeroGearPlugin{});
#pragma once

#include "client/config/game.h"
#include "data/model/game_data.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace client::herogear {

using data::model::progression::Path;

struct HeroGear {
    std::string hero;
    std::optional<Path> hand;  // the path of the level-2 card
    std::optional<Path> back;  // level 3
    std::optional<Path> head;  // level 4
    bool operator==(const HeroGear&) const = default;

    // The first found card of each level decides its slot; unknown card
    // names are skipped, an unknown hero gives no choices.
    static HeroGear from_cards(const data::model::GameData& data, std::string_view hero, std::span<const std::string> cards);
    static HeroGear from_cards(const config::Game& game, std::string_view hero, std::span<const std::string> cards);
    // Every slot up to a level on one path.
    static HeroGear up_to(std::string_view hero, std::uint32_t level, Path path);
};

enum class MotionKind : std::uint8_t { Still, Spin, Orbit };

// Spin: axis x, y, z and rate (rad/s) in values; Orbit: radius, speed
// (rad/s), bob and spin (rad/s).
struct Motion {
    MotionKind kind = MotionKind::Still;
    std::array<float, 4> values{0, 0, 0, 0};
    bool operator==(const Motion&) const = default;
};

enum Slot : std::uint8_t { hand = 0, spine = 1, head = 2 };
enum Tone : std::uint8_t { plain = 0, light = 1, dark = 2 };
enum Shape : std::uint8_t { gem = 0, shard = 1, ring = 2, cone = 3 };

struct alignas(16) Piece {
    engine::Quat rotation;
    Motion motion;
    engine::Vec3 scale{1, 1, 1};
    engine::Vec3 offset;
    float phase = 0;
    std::uint8_t slot = head;
    std::uint8_t tone = plain;
    std::uint8_t shape = gem;
    bool operator==(const Piece&) const = default;
};

// The trinkets of a gear: the always-present gem, then the hand, back and
// head sets of the chosen paths.
std::vector<Piece> pieces(const HeroGear& gear);

struct GearKit {
    std::map<std::uint8_t, engine::Handle<::render::Mesh>> meshes;
    // (tone, hero colour as 8-bit sRGBA packed) -> shared material.
    std::map<std::pair<std::uint8_t, std::uint32_t>, engine::Handle<::render::StandardMaterial>> materials;
};

struct GearPiece {
    Piece piece;
    engine::Entity hero;
    std::optional<engine::Entity> anchor;
    float lift = 1.0f;
};

struct Fitted {
    HeroGear gear;
    std::vector<engine::Entity> pieces;
    std::vector<engine::Entity> nodes;
};

// The first descendant of root (breadth first) named by the first name of
// the list that some descendant bears.
std::optional<engine::Entity> find_named(const engine::World& w, engine::Entity root, std::span<const std::string> names);

// The skeleton names tried per slot, and the fallback heights.
std::span<const std::string> slot_names(std::uint8_t slot);
float slot_lift(std::uint8_t slot);

// The material of a tone for a hero colour (sRGB).
::render::StandardMaterial tone_material(std::uint8_t tone, ::render::Color srgb);

// Systems: the kit at start-up; then every frame fitting and floating.
void prepare(engine::World& w);
void equip(engine::World& w);
// Places every trinket at time t of the frame clock ("float" is taken).
void float_trinkets(engine::World& w);
void float_trinkets_at(engine::World& w, float t);

struct HeroGearPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::herogear
