// The meshes of the water's dressing, built in code from primitive shapes
// whose vertices carry their colour, so one plain material draws them all:
// a fish per palette colour, a reed clump with cattails and a notched lily
// pad (some with a flower), each drawn from its record's seed alone. None
// carries texture coordinates.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::ponds {

// The fish colours (sRGB): orange, grey and pale.
const std::array<::render::Color, 3>& fish_palette();

// The one material of every piece: white (the vertex colours show), rough,
// double-sided.
::render::StandardMaterial material();

// A fish 0.34 m long with its nose toward +z: a stretched ball and a tail
// fin a quarter darker.
::render::Mesh fish(const ::render::Color& colour);

// How many blades a clump of this seed has (6 to 10); every third one,
// from the first, has a cattail.
std::uint32_t blade_count(std::uint32_t seed);
// A clump of leaning reed blades about its origin.
::render::Mesh clump(std::uint32_t seed);

// Whether the pad of this seed carries a flower.
bool flowering(std::uint32_t seed);
// The pad alone: 88 vertices (a centre and three notched rings of 29) and
// 140 upward triangles.
::render::Mesh pad_disc(std::uint32_t seed);
// The pad with its flower when it has one.
::render::Mesh pad(std::uint32_t seed);

// The parts joined in order; should a merge fail, a cube of half size
// 0.05 m stands in for the whole.
::render::Mesh merged(const std::vector<::render::Mesh>& parts);

}  // namespace client::battle::ponds
