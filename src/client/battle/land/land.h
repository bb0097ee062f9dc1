// The battlefield's render height field: a square grid of vertices 0.5 m
// apart covering the map and a 70 m margin on every side, computed once per
// match from the simulation's land model, so that what is drawn is what
// units walk on. Beside the render height it keeps the land model's own
// height (`bed`) and the signed distance to walkable ground (`walk`) at each
// vertex. It exists only on the asset-pack battlefield; every reader takes
// it as optional.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/transform.h"
#include "render/image.h"
#include "render/mesh.h"
#include "sim/map/grid.h"
#include "sim/map/land.h"
#include "sim/vec2.h"
#include "client/view/rotation.h"

namespace data::model {
struct GameData;
}

namespace client::battle::land {

struct Land {
    static constexpr float cell = 0.5f;      // vertex spacing in metres
    static constexpr float margin = 70.0f;   // beyond the map on every side
    static constexpr float lowest = -0.7f;   // what `ground` never goes below
    static constexpr float relief_floor = -0.28f;

    // side × side each, row r (along +z) by column c (along +x).
    std::vector<float> height;  // render height
    std::vector<float> walk;    // signed distance to walkable ground, negative inside
    std::vector<float> bed;     // the land model's height before the relief
    float origin_x = 0, origin_z = 0;  // view position of vertex (0, 0)
    std::size_t side = 0;

    // A level field of side × side vertices at `level` (walk 0, bed level),
    // vertex (0, 0) at (origin_x, origin_z): the ground of tests.
    static Land flat(float origin_x, float origin_z, std::size_t side, float level = 0);

    // `grid` (one of the three) sampled bilinearly at a view point; points
    // outside the grid (and NaN) read its edge; 0 for an empty grid.
    float bilinear(const std::vector<float>& grid, float x, float z) const;
    float height_at(float x, float z) const { return bilinear(height, x, z); }
    float walk_at(float x, float z) const { return bilinear(walk, x, z); }
    float bed_at(float x, float z) const { return bilinear(bed, x, z); }
    // The render height there, never below `lowest`.
    float ground(float x, float z) const;
    float ground(engine::Vec3 at) const { return ground(at.x, at.z); }
    // Rise per metre of the render height over a 1 m baseline.
    float slope(float x, float z) const;
};

// The vertices per side of the field over a map of side `size_m` metres:
// the half extent size_m / 2 + 70, four cells per metre of it, plus one.
std::size_t side_for(float size_m);
// The render height of a vertex from its bed and its smoothed relief: the
// relief never takes dry ground below -0.28 m nor lowers ground already
// below it.
float lay(float bed, float relief);

// The eight ground-layer weights, in the layered terrain's slot order:
// grass A, dirt, rim, paving, dark dirt, dirt patches, grass B, mud. Not
// normalised; divide by their sum floored at 0.0001.
using Weights = std::array<float, 8>;

// The weights at match point p, given the zone sample there (after the
// visual wobble) and the land model's height there.
Weights weights(const sim::map::land::Zones& z, sim::Vec2 p, float bed);

// The height field of the match's map as seen from `view`. The rows are
// shared among up to `threads` threads; the result does not depend on it.
Land build(const data::model::GameData& game, const view::ViewRotation& view, unsigned threads = 4);

// The two control maps of the layered terrain: 1024² linear RGBA8 texels,
// weights 0-3 in the first and 4-7 in the second, normalised to 255.
std::array<::render::Image, 2> splat(const data::model::GameData& game, const view::ViewRotation& view,
                                   const Land& land, unsigned threads = 4);

// The triangle mesh of the height field: positions and normals only.
::render::Mesh mesh(const Land& land);
// The same surface cut into square tiles of `cells` cells a side (the last
// ones smaller), row after row of tiles along +z: each can be culled on its
// own, and none is one huge draw.
std::vector<::render::Mesh> tiles(const Land& land, std::size_t cells);

struct LaneLine {
    std::vector<sim::Vec2> points;  // view points (x, z)
    float half_width = 0;
};

// Zone, grass and lane questions asked in view coordinates.
class Sampler {
public:
    Sampler(const data::model::GameData& game, const view::ViewRotation& view);

    // The land model's zone sample at the match point of view point (x, z).
    sim::map::land::Zones zones(float x, float z) const;
    // The share of grass there, with the bed height of `land`.
    float grass(const Land& land, float x, float z) const;
    // The same from the zone sample `raw` that `zones` gave there.
    float grass(const Land& land, float x, float z, const sim::map::land::Zones& raw) const;
    // The zone sample's wall and gate distances there, without the rest.
    struct WallGate {
        float wall = 0, gate = 0;
    };
    WallGate wall_gate(float x, float z) const;
    // Every corridor four times, one copy per quarter, quarter 0 first.
    std::vector<LaneLine> lane_lines() const;
    // The side of the map square in metres.
    float size_m() const { return shapes_.size_m; }

private:
    sim::Vec2 match_point(float x, float z) const;

    sim::map::land::Shapes shapes_;
    view::ViewRotation view_;  // its centre and quarter turns
};

}  // namespace client::battle::land
