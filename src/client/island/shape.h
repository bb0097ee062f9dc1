// The meshes of one floating island body: its slightly wobbly top disc and
// the rocky cone that hangs below it, and the jag of a painted rim. Pure
// functions of radius, depth and seed: every client draws the same islands,
// and the top's outline is the ground model's reach of the same disc.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/mesh.h"

namespace client::island::shape {

// The rim's distance from the centre at polar angle `angle`.
float outline(float radius, std::uint32_t seed, float angle);

// The top disc: a centre and 48 rim vertices, 48 triangles facing up.
render::Mesh top(float radius, std::uint32_t seed);
// The hanging cone: 12 rings of 49 vertices (the last closes the seam with
// its own texture coordinate), open at the tip.
render::Mesh underside(float radius, float depth, std::uint32_t seed);
// A triangle-list mesh from its lists, with smooth normals.
render::Mesh finish(std::vector<std::array<float, 3>> positions, std::vector<std::array<float, 2>> uvs,
                    std::vector<std::uint32_t> indices);
// The jag in [0, 1] of a painted rim at a polar angle.
float drape(float angle, std::uint32_t seed);

}  // namespace client::island::shape
