// The battlefield's water. Lakes, pools and streams are one flat plane at
// the water level over the whole battlefield, drawn by the water material
// from a depth image of the ground below it, so that water shows wherever
// the ground dips under the level; puddles are small glossy discs over
// damp stains on flat open ground. `ripple` drifts the normal maps of all
// of it together on the real clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/battle/land/land.h"
#include "client/battle/scenery/stores.h"
#include "client/battle/water/material.h"
#include "engine/engine.h"

namespace client::battle::water {

// The surface height of the lakes and pools, metres.
inline constexpr float surface_m = -0.45f;
// The depth image's texels per side.
inline constexpr std::size_t depth_side = 2048;
// What a wet texel starts the distance transform with: large, finite.
inline constexpr float far_texels = 8.5070587e37f;

// The lake plane, with how often its normal map repeats per uv unit.
struct Lake {
    engine::Handle<WaterMaterial> material;
    float tiling = 1;
};
// A puddle's water disc.
struct Water {
    engine::Handle<live::LiveMaterial> material;
    float tiling = 0.3f;
};

// One chosen puddle place.
struct PuddleSpot {
    float x = 0, z = 0;   // world centre
    float radius = 0;     // metres, 0.6 to 1.4
    std::uint32_t seed = 0;  // 977 × row + 131 × column of its cell
    float angle = 0;      // turn about +y, radians
    bool operator==(const PuddleSpot&) const = default;
};
using Puddle = PuddleSpot;

// The single-octave lattice value noise of the water dressing, in 0..1.
float land_noise(float x, float y, std::uint32_t seed);

// The shore distance in texels of every texel of a side × side grid, in
// place: wet texels come in as `far_texels`, dry ones as 0. Two chamfer
// sweeps with steps 1 and √2 over neighbours inside the grid only.
void chamfer(std::span<float> grid, std::size_t side);
// A texel's red and green bytes from its depth and shore distance, metres.
std::array<std::uint8_t, 2> depth_texel(float depth_m, float shore_m);
// The depth image of the land under a water surface at `level`: side ×
// side texels of RGBA8, linear, clamped at the edges.
::render::Image depth_image(const land::Land& land, float level, std::size_t side = depth_side);

// The normal maps' drift at real time t seconds, wrapping every unit.
std::array<float, 2> ripple_offset(float t);

// The places of the puddles, row by row of 9 m cells, at most one a cell.
std::vector<PuddleSpot> puddle_spots(const land::Land& land, const land::Sampler& sampler);
// An irregular flat disc facing up: a centre and 24 rim vertices.
::render::Mesh blob(float radius, std::uint32_t seed);
// Spawns the puddles (a stain and a water disc each); returns their number.
std::size_t puddles(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
                    std::span<const PuddleSpot> spots);
// Spawns the lake plane with its depth image at the water level.
void spawn(engine::Commands& commands, const scenery::Stores& stores, engine::Assets<WaterMaterial>* waters,
           const land::Land& land, float level, const engine::Handle<::render::Image>& flow);

// Drifts the normal maps of the puddles and the lake.
void ripple(engine::Res<engine::Time> time, engine::Query<const Water> puddles, engine::Query<const Lake> lakes,
            engine::OptResMut<engine::Assets<live::LiveMaterial>> lives,
            engine::OptResMut<engine::Assets<WaterMaterial>> waters);

}  // namespace client::battle::water
