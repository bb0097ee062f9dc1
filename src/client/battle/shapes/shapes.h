// The primitive meshes the battle view builds in code, centred on the
// origin: plain CPU triangle lists with normals and texture coordinates.
// Pure; the callers add them to the mesh store.
#pragma once

#include <cstdint>

#include "render/mesh.h"

namespace client::battle::shapes {

// A capsule along +y: a cylinder of `half_length` each side of the origin
// with half spheres of `radius` on both ends. `segments` around (at least
// 3), `rings` per half sphere (at least 1).
render::Mesh capsule(float radius, float half_length, std::uint32_t segments = 24, std::uint32_t rings = 8);
// A box of the given full width (x), height (y) and length (z).
render::Mesh box(float width, float height, float length);
// A flat square in the x-z plane facing +y, `half` on each side.
render::Mesh plane(float half);
// A flat ring in the x-y plane facing +z between the two radii.
render::Mesh annulus(float inner, float outer, std::uint32_t segments = 64);

}  // namespace client::battle::shapes

namespace client::battle::shapes {

// A capped cylinder along +y of `height` centred on the origin, `segments`
// around (at least 3), with flat caps.
render::Mesh cylinder(float radius, float height, std::uint32_t segments = 24);

}  // namespace client::battle::shapes
