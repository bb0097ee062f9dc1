// Town walls: each base's front wall line drawn from asset-pack pieces,
// wall segments end to end with a post at every joint and a gap round the
// gate, in the style of the seat's gate grade (wood, stone, cut stone, and
// at the top grade the art library's two town-wall models). `pieces` is
// pure; `raise` rebuilds a seat's wall whole when its grade changes.
//
//     for (const basekit::Piece& p : ramparts::every(game, rotation, 0)) paint(p);
#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "client/art/art.h"
#include "client/battle/basekit/frame.h"
#include "client/battle/land/land.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/engine.h"

namespace client::battle::ramparts {

// On every spawned wall piece.
struct Rampart {
    std::uint8_t seat = 0;
    bool operator==(const Rampart&) const = default;
};

// The tier whose wall is shown, per seat.
struct Raised {
    std::map<std::uint8_t, std::uint64_t> tiers;
    bool operator==(const Raised&) const = default;
};

// One tier's wall look. `span` is a wall model's length at scale 1,
// `girth` the scale a full-length wall piece is drawn at, `post` a post's
// scale; `half_gap` is how far beyond half the passage the gap reaches.
struct Style {
    std::string_view wall;
    std::string_view post_model;
    float span = 1;
    float post = 1;
    float girth = 1;
    bool town = false;  // the art library's town-wall models
};
// The row of a tier; every tier from 3 up takes the town wall.
const Style& style(std::uint64_t tier);
inline constexpr std::string_view town_wall = "town_wall";
inline constexpr std::string_view town_tower = "town_tower";

// One wall line in match coordinates: its two ends and its gate.
struct Line {
    sim::Vec2 a, b, gate;
};

// The half width of the gap round the gate at a tier.
float half_gap(std::uint64_t tier, float passage_m, float bastion_m);

// The pieces of one stretch of the line: from station `start` (metres from
// a along `dir`) for `length` metres; nothing for a stretch under 1 m.
void fill(std::vector<basekit::Piece>& out, const basekit::Frame& frame, const Style& s, sim::Vec2 a, sim::Vec2 dir,
          float start, float length);
// The pieces of a whole line: the stretch from a to the gap, then the one
// from the gap to b.
std::vector<basekit::Piece> wall(const basekit::Frame& frame, const Line& line, std::uint64_t tier, float passage_m,
                                 float bastion_m);

// The wall pieces of one seat at a tier; empty when the seat has no base.
std::vector<basekit::Piece> pieces(const config::Game& game, const view::ViewRotation& rotation, std::uint8_t seat,
                                   std::uint64_t tier);
// Every seat's, in seat order.
std::vector<basekit::Piece> every(const config::Game& game, const view::ViewRotation& rotation, std::uint64_t tier);

// The scene of a prop of the art library once its glTF is loaded.
std::optional<::render::gltf::SceneRef> loaded_prop(const art::Art& art, const art::GltfStore& gltfs,
                                                    std::string_view name);

void raise(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::OptRes<art::Art> art,
           engine::OptRes<art::GltfStore> gltfs, engine::OptRes<land::Land> land, engine::ResMut<Raised> raised,
           engine::Query<engine::Entity, const Rampart> walls);
void reset(engine::ResMut<Raised> raised);

}  // namespace client::battle::ramparts
