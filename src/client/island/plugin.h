// The floating island: its resources, the scene built on entering a match
// and its per-frame systems in the order of order.h. The island view is the
// battle camera with its island flag set; the island only acts on that.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/inspected.h"
#include "engine/engine.h"

namespace client::island {

// The seat whose hero avatar the entity shows.
struct Avatar {
    std::uint8_t seat = 0;
    bool operator==(const Avatar&) const = default;
};

// The player's own hero avatar is selected on the island.
struct AvatarSelected {
    bool selected = false;
    bool operator==(const AvatarSelected&) const = default;
};

// The camera has been put on the island in this match.
struct OpenedOnIsland {
    bool opened = false;
    bool operator==(const OpenedOnIsland&) const = default;
};

namespace props {
// The island's dressing: seconds waited for it and whether it is done in
// this match (the loading veil waits for `done`).
struct IslandDressed {
    float waited = 0;
    bool done = false;
    bool operator==(const IslandDressed&) const = default;
};
}  // namespace props

// The opening's camera distance: from close over the hold field to the
// whole level over the opening's last 2.5 s (`left_s` seconds left).
float opening_distance(float left_s, float hold_field_radius, float island_span);

// During the match opening, puts the camera on the island once per match
// and eases its distance.
void open_on_island(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
                    engine::ResMut<OpenedOnIsland> opened, engine::Query<battle::camera::RtsCamera> cameras);
// Selects the own hero while the camera is on the island; leaving the
// island clears the inspected unit.
void select_on_arrival(engine::Query<const battle::camera::RtsCamera> cameras, engine::ResMut<AvatarSelected> selected,
                       engine::ResMut<hud::Inspected> inspected, engine::Local<bool> was_on_island);

struct IslandPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// The per-frame systems the plugin registers now, by table name.
std::vector<std::string> registered_update_systems();

}  // namespace client::island
