// The small life of the battlefield: frogs on the shores, ripples and
// dragonflies over the water, butterflies over open ground, leaves drifting
// down in the woods and six bird flocks circling high round the centre.
// Each is an emitter (a life kind of `KitEffect` at a point) that the kit's
// effect systems show; the points come from the land and a seeded value
// noise of grid indices, so every client places the same critters.
//
//   for (const life::Spot& s : life::spots(land, sampler, centre)) ...
#pragma once

#include <cstdint>
#include <vector>

#include "client/battle/land/land.h"
#include "client/kit/effects/effects.h"
#include "engine/transform.h"

namespace client::battle::life {

struct Spot {
    kit::effects::KitEffect kind = kit::effects::KitEffect::Frogs;
    engine::Vec3 at;  // view coordinates
    bool operator==(const Spot&) const = default;
};

// The value noise of the critters at grid indices (a, b), in [0, 1):
// wrapping 32-bit lattice hashes blended by smoothstep.
float roll(std::int32_t a, std::int32_t b, std::uint32_t seed);

// The emitters over the land, `centre` the map centre in view coordinates:
// the water and shore pass (4 m grid), open ground (8 m), woods (12 m),
// each in grid order (rows, then columns) within 110 m of the centre
// along both axes, then the six bird flocks, which are always there.
std::vector<Spot> spots(const land::Land& land, const land::Sampler& sampler, engine::Vec3 centre);

// The turn of an emitter of `kind` at `from`: a flock turns its flight
// direction toward `to`; every other kind keeps the identity.
engine::Quat heading(kit::effects::KitEffect kind, engine::Vec3 from, engine::Vec3 to);

// The grid passes' counts per side for a land of `side` vertices and a
// step of 4, 8 or 12 m.
std::int32_t per_side(std::size_t side, float step);

}  // namespace client::battle::life
