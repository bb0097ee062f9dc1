// Spawn portals: six rune glyphs round every spawn pillar of every seat, in
// the seat's colour. The local player's glyphs light one by one as the
// unit-wave timer runs and flash at each wave while the next unit fits
// under the population cap; two shock rings sweep out from its pillars at
// every wave. The glyphs are cut once from the art folder's rune sheet.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "client/art/root.h"
#include "client/battle/scene/scene.h"
#include "client/battle/spawnfx/rules.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::spawnfx {

inline constexpr const char* sheet_file = "textures/runes.png";

struct Runes {
    std::vector<engine::Handle<render::Image>> glyphs;  // in cut order
    std::optional<engine::Handle<render::Image>> sheet;
};

struct Wave {
    float phase = 0;     // at the previous frame
    float flash = 0;     // seconds left of the flash
    bool placed = false;  // this battle's portals exist
    bool operator==(const Wave&) const = default;
};

// On the local player's glyphs.
struct Glyph {
    engine::Handle<render::StandardMaterial> material;
    std::size_t index = 0;
    float level = rest_level;
    bool operator==(const Glyph&) const = default;
};

// On the local player's shock rings.
struct Portal {
    engine::Handle<render::StandardMaterial> material;
    float delay = 0;
    float strength = 1;
    float alpha = 0;  // last written
    bool operator==(const Portal&) const = default;
};

// Whether the next unit of the local player's avatar pedestal fits under
// the population cap now.
bool next_unit_fits(const scene::Scene& scene, const config::Game& game, std::uint8_t seat);

// The glyph and ring material: unlit, additive, both faces.
render::StandardMaterial portal_material(engine::Handle<render::Image> texture, render::Color colour);

void load(engine::OptRes<art::ArtRoot> root, engine::OptResMut<engine::AssetServer> server,
          engine::ResMut<Runes> runes);
void cut(engine::ResMut<Runes> runes, engine::ResMut<engine::Assets<render::Image>> images);
void place(engine::Commands commands, engine::ResMut<Wave> wave, engine::Res<Runes> runes,
           engine::Res<config::Game> game, engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation,
           engine::ResMut<engine::Assets<render::Mesh>> meshes, engine::ResMut<engine::Assets<render::Image>> images,
           engine::ResMut<engine::Assets<render::StandardMaterial>> materials);
void animate(engine::Res<engine::Time> time, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::ResMut<Wave> wave, engine::Query<Glyph> glyphs,
             engine::Query<Portal, engine::Transform> rings,
             engine::ResMut<engine::Assets<render::StandardMaterial>> materials);
// Each battle places its portals again.
void reset(engine::ResMut<Wave> wave);

}  // namespace client::battle::spawnfx
