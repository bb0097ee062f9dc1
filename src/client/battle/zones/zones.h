// Spawn-area rings: a thin translucent ring on the ground around each spawn
// pillar, where that pillar's units appear. Every seat's rings are made once
// when the battle is set up; only the local seat's rings of the selected
// pillars are ever shown.
#pragma once

#include <cstdint>
#include <vector>

#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::zones {

struct SpawnRing {
    std::uint64_t pillar = 0;
    std::uint8_t seat = 0;
    bool operator==(const SpawnRing&) const = default;
};

// One ring of a spawn area: its centre (match coordinates) and outer radius.
struct Ring {
    sim::Vec2 centre;
    float radius = 0;
};
// The ring around a list of ground points: their mean, and the largest
// distance from it to one of them.
Ring ring_of(const std::vector<sim::Vec2>& points);

// The ring colour of a seat (sRGB, alpha 1): the local seat's is the own blue.
render::Color ring_colour(std::uint8_t seat, std::uint8_t local_seat);

struct Stores {
    engine::Assets<render::Mesh>& meshes;
    engine::Assets<render::StandardMaterial>& materials;
};

void spawn_areas(engine::Commands& commands, Stores stores, const config::Game& game, const net::MatchInfo& info,
                 const view::ViewRotation& rotation);

// Whether a ring shows under the selection.
bool shown(const SpawnRing& ring, const units::Selection& selection, std::uint8_t local_seat);

void show_rings(engine::Res<units::Selection> selection, engine::Res<net::MatchInfo> info,
                engine::Query<const SpawnRing, engine::Visibility> rings);

}  // namespace client::battle::zones
