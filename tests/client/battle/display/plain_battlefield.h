// Keeps an app's matches on the plain battlefield: the asset-pack ground is
// never made (its million triangles and layered shading take the software
// renderer of the virtual display minutes a frame), so the set-up lays the
// plain ground. A picture of the asset-pack battlefield leaves this out.
#pragma once

#include <optional>
#include <utility>

#include "client/battle/scenery/scenery.h"
#include "client/kit/terrain/material.h"
#include "engine/engine.h"

namespace display_test {

inline void plain_battlefield(engine::App& app) {
    auto builders = client::battle::scenery::Builders::standard();
    builders.layered = [](auto&&...) { return std::optional<client::kit::terrain::TerrainMaterial>{}; };
    app.insert_resource(std::move(builders));
}

// No layered ground anywhere: without its store neither the battlefield's
// ground nor the island's tops are painted with it, and both keep the plain
// looks the software renderer draws in time. Call after the plugins.
inline void plain_ground(engine::App& app) {
    plain_battlefield(app);
    app.world().remove_resource<engine::Assets<client::kit::terrain::TerrainMaterial>>();
}

}  // namespace display_test
