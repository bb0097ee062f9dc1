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

}  // namespace display_test
