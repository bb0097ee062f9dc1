// The island's scene for one match: the floating bodies of every level, the
// bridges, the shop islands with their boxes, a dais and statue on every
// occupied pedestal, the labels and one avatar per seat over a plain sea.
// Built on every entry into a match from the game data and the seats alone,
// so every client builds the same island.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/config/game.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace data::model::unit {
struct UnitDef;
}

namespace client::island::scenery {

// A shop's stand-in box until the dressing puts the shop model there.
struct ShopBox {};

// A placeholder whose statue model is known but still loading.
struct PendingStatue {
    engine::Transform transform;
    std::string model;
};

struct Palette {
    std::vector<std::pair<std::string, engine::Handle<render::StandardMaterial>>> faction_grounds;
    engine::Handle<render::StandardMaterial> default_ground, stone, gold, rock;
    std::optional<engine::Handle<render::Mesh>> dais;
    bool kit_ground = false;
};

// The plain palette: untextured materials in their colours.
Palette plain_palette(engine::Assets<render::StandardMaterial>& materials);
// The ground of a carousel island: the faction's entry, matched byte for
// byte, else the default ground.
engine::Handle<render::StandardMaterial> faction_ground(const Palette& palette, std::string_view faction);

// A statue's uniform scale: island_scale, else scale × 0.65, for a kind with
// its own model; 1 otherwise.
float statue_scale(const data::model::unit::UnitDef* def);
// The turn about +y that faces a statue at `p` to its level's centre.
float statue_heading(engine::Vec3 p, float level_z);

// The plank from the hub's rim to island `c`'s rim: its midpoint, length
// and heading; none when the ends meet.
struct Span {
    engine::Vec3 middle;
    float length = 0;
    float heading = 0;
};
std::optional<Span> bridge(engine::Vec3 hub, engine::Vec3 island, float hub_radius, float island_radius);

// Where the two shop islands stand: armory at −x, workshop at +x.
engine::Vec3 shop_centre(const config::Game& game, bool workshop);

void build(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials);

}  // namespace client::island::scenery
