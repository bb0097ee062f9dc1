// The battlefield's water: lakes and pools over the dug beds, and puddles
// on low ground. The water surfaces are not built yet: no puddle spots, no
// puddles, no lakes.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "client/battle/land/land.h"
#include "client/battle/scenery/stores.h"
#include "engine/engine.h"

namespace client::battle::water {

// The surface height of the lakes and pools, metres.
inline constexpr float surface_m = -0.45f;

// A puddle: its view centre and radius in metres.
struct Puddle {
    float x = 0, z = 0;
    float radius = 0;
    bool operator==(const Puddle&) const = default;
};

std::vector<Puddle> puddle_spots(const land::Land& land, const land::Sampler& sampler);
// Spawns the puddles; returns their number.
std::size_t puddles(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
                    std::span<const Puddle> spots);
// Spawns the lakes and pools at the surface height.
void spawn(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land, float surface);

}  // namespace client::battle::water
