// Team rings: a flat, soft-edged ring in the owner's team colour lying
// under the units the player picked (or the watched unit while nothing is
// picked), so they are the selection marker. A ring exists only while it
// shows: a hidden one would still be an entity to carry every frame. Every
// ring shares one quad and one texture; the material is shared by every
// owner drawn in the same colour.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "client/battle/models/models.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/color.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::units {

// Marks the ring entity, a child of its body.
struct TeamRing {};

inline constexpr std::uint32_t ring_texture_size = 64;
inline constexpr float ring_colour_alpha = 0.8f;

// The ring's opacity at a radius (0 at the centre, 1 at an edge's middle):
// a sharp line at 0.82 with a faint halo, faded out toward the edge.
float ring_alpha(float r);
// The ring texture's bytes: white RGBA, the alpha from ring_alpha.
std::vector<std::uint8_t> ring_pixels();
render::Image ring_image();
// The quad every ring uses: 2 m × 2 m in the x-y plane, facing +z.
render::Mesh ring_quad();
// The ring's scale for a kind: its radius × 0.95 + 0.08; 0.555 for a kind
// outside the kind table.
float ring_scale(const config::Game& game, std::uint16_t kind);
// The ring colour of an owner, in sRGB: its team colour at alpha 0.8.
render::Color ring_colour(const sim::ids::Owner& owner, std::uint8_t local_seat);
// 8-bit sRGB red, green, blue and alpha, red in the high byte.
std::uint32_t packed(const render::Color& srgb);

// What team_rings keeps between runs; made on first use, never emptied.
struct TeamRings {
    std::optional<engine::Handle<render::Mesh>> quad;
    std::optional<engine::Handle<render::Image>> texture;
    std::map<std::uint32_t, engine::Handle<render::StandardMaterial>> materials;
    std::vector<engine::Entity> ringed;  // scratch: the bodies with a ring
};

// Whether a ring under the unit shows for the selection.
bool ring_shown(const Selection& selection, std::optional<sim::ids::UnitId> unit);

// Spawns a ring under each body whose ring shows and has none.
void team_rings(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
                engine::Res<net::MatchInfo> info, engine::Res<Selection> selection,
                engine::Query<engine::Entity, const UnitBody, engine::Opt<const art::Outfit>> bodies,
                engine::Query<const engine::Parent, engine::With<TeamRing>> rings,
                engine::ResMut<engine::Assets<render::Mesh>> meshes,
                engine::ResMut<engine::Assets<render::StandardMaterial>> materials,
                engine::ResMut<engine::Assets<render::Image>> images, engine::Local<TeamRings> state);

// Despawns the rings that no longer show.
void rings(engine::Commands commands, engine::Res<Selection> selection,
           engine::Query<engine::Entity, const engine::Parent, engine::With<TeamRing>> all,
           engine::Query<const UnitBody> bodies);

void drop_rings(engine::Commands commands,
                engine::Query<const engine::Children, engine::Added<models::Corpse>> corpses,
                engine::Query<engine::Entity, engine::With<TeamRing>> rings);

}  // namespace client::battle::units
