// The springs that feed each base's pool: a ribbon of falling water along
// each spring line down into the pool, a disc of foam where it meets the
// water and a mist marker there. The ribbon and the foam carry textures
// made in code, one shared material each, whose patterns `flow` scrolls on
// the real clock.
#pragma once

#include <array>
#include <span>

#include "client/battle/land/land.h"
#include "client/battle/scenery/stores.h"
#include "client/battle/spring/lines.h"
#include "client/live/live.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "render/image.h"
#include "render/mesh.h"

namespace client::battle::spring {

// A material whose texture scrolls, in texture units per second.
struct Cascade {
    engine::Handle<live::LiveMaterial> material;
    std::array<float, 2> speed{};
};

// Whether the point lies farther than 2.0 m from every line (true for no
// lines): what the jungle props keep clear of.
bool clear_of(std::span<const Line> lines, float x, float y);

// The lattice hash and value noise the textures are made from.
float lattice(std::int32_t ix, std::int32_t iy, std::uint32_t seed);
float value_noise(float x, float y, std::uint32_t seed);

// The ribbon's streaks: 64 × 256, sRGB RGBA8, seamless along v.
::render::Image streak_texture();
// The foam's speckled disc: 128 × 128, sRGB RGBA8.
::render::Image foam_texture();

// The ribbon along one line, hugging the land but never under the water:
// 18 cross-sections, smooth normals.
::render::Mesh ribbon(const land::Land& land, const Line& line);

// The texture translation of a cascade at real time t seconds: the
// fractional part toward zero of speed × t.
std::array<float, 2> flow_offset(std::array<float, 2> speed, float t);

// Spawns a ribbon, a mist marker and a foam disc per line.
void spawn(engine::Commands& commands, const scenery::Stores& stores, const land::Land& land,
           std::span<const Line> lines);

// Scrolls the cascades' textures.
void flow(engine::Res<engine::Time> time, engine::Query<const Cascade> cascades,
          engine::OptResMut<engine::Assets<live::LiveMaterial>> lives);

}  // namespace client::battle::spring
