// The procedural pieces of the painted island: the dais, a stepped round
// plinth under every pedestal statue, and the bridge, an arched walkway with
// side rails from a level's centre to one of its islands. Both are flat
// quads, each owning its four vertices, so the shading is faceted. Pure
// functions of their arguments.
//
//   meshes.add(pieces::dais());
//   meshes.add(pieces::bridge(span.length));   // along z, centred on the origin
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/mesh.h"

namespace client::island::pieces {

using P3 = std::array<float, 3>;
using Uv = std::array<float, 2>;

struct Builder {
    std::vector<P3> positions;
    std::vector<P3> normals;
    std::vector<Uv> uvs;
    std::vector<std::uint32_t> indices;

    // One quad, counter-clockwise seen from the side its normal faces: the
    // normal is (B − A) × (D − A) made unit, or zero for a degenerate quad.
    void quad(P3 a, P3 b, P3 c, P3 d, Uv ua, Uv ub, Uv uc, Uv ud);
    // The triangle-list mesh of the quads so far.
    render::Mesh finish() &&;
};

// The plinth: 6 profile bands × 48 sectors, from 0.15 m below the origin to
// its crown 0.55 m above it, radius 1.02 m at the foot; open underneath.
render::Mesh dais();
// The walkway from z = −length/2 to +length/2: 18 segments of 8 quads, the
// deck 1.41 m wide arching from 0 at the ends to 0.22 m in the middle.
render::Mesh bridge(float length);

}  // namespace client::island::pieces
