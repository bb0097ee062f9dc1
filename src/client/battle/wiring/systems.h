// The battle view's per-frame systems, as the order table names them: the
// plugin applies the table's constraints between them and registers them
// for the match. Two lists, each compiled on its own, since every system
// instantiates the engine's parameter fetching for its signature.
#pragma once

#include <string_view>
#include <vector>

#include "engine/app.h"
#include "engine/system.h"

namespace client::battle::wiring {

struct SystemEntry {
    std::string_view name;
    engine::SystemConfig config;
};

// The scene, orders, unit models and rings, fog and the camera.
std::vector<SystemEntry> unit_systems();

// The systems that run after the transforms of the frame are propagated
// and before the renderer's sync: the view cull of unit bodies.
void add_post_update_systems(engine::App& app);

// Sight fading, x-ray copies, buildings, turrets, walls, ruins, hangings and
// shafts, slams and shakes, sigils and spawn portals.
std::vector<SystemEntry> world_systems();

// The breaking of structures and the fall of an eliminated seat's realm.
std::vector<SystemEntry> breaking_systems();
// Their records, and the resets on entering a match.
void add_breaking_records(engine::App& app);

}  // namespace client::battle::wiring
