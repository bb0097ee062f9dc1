// Builds the fixed part of the battle view each time a match is entered:
// the spawn-area rings, the shrine, the ground (unless the asset-pack
// battlefield was built), the procedural cliffs, walls and skirt where
// nothing better exists, the fog of war, the sun, the ambient light and the
// camera. It runs after the scenery builder, so that a failed asset-pack
// build still leaves the plain ground. Everything it spawns goes when the
// match is left.
#pragma once

#include <string_view>

#include "client/art/art.h"
#include "client/art/root.h"
#include "client/battle/ground/ground.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/live/live.h"
#include "client/look/look.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle {

// The open-ground colour of the plain battlefield (sRGB).
inline constexpr render::Color open_ground{0.36f, 0.50f, 0.27f, 1.0f};

// The lane ribbons' colour where the look has no stone texture (sRGB).
inline constexpr render::Color lane_stone{0.62f, 0.58f, 0.50f, 1.0f};

// One texel of the open-ground colour (sRGB bytes): the plain ground's
// picture where the map gives no terrain picture.
render::Image open_ground_image();

// The sun and the sky light. The shadow biases of the sun are the
// renderer's defaults, which showed neither acne nor detached shadows on
// the plain battlefield; the indirect light was tuned by eye against it.
inline constexpr float sun_lux = 9000.0f;
inline constexpr engine::Vec3 sun_place{60, 120, 40};
inline constexpr float sky_brightness = 600.0f;

// The plane that shows the fog of war on the plain battlefield lies this
// high, above the ground and most bodies.
inline constexpr float veil_height = 3.0f;

// Whether the art library holds a prop whose name starts with the prefix.
// Without a library (none was loaded) it holds none. The library knows its
// props' names from the start, before their models have loaded.
bool art_has_props(const art::Art* art, std::string_view prefix);

void setup(engine::Commands commands, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::ResMut<engine::Assets<render::Mesh>> meshes,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
           engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<units::Selection> selection,
           engine::OptRes<art::ArtRoot> root, engine::OptRes<scenery::KitLand> kit_land,
           engine::OptRes<look::Look> look, engine::OptRes<art::Art> art,
           engine::OptRes<scenery::Fires> fires,
           engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
           engine::OptResMut<engine::Assets<ground::GroundMaterial>> grounds);

}  // namespace client::battle
