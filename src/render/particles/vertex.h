// The vertex data of the particle quads, written on the CPU each frame and
// read by particles.mat.in: four vertices per particle at its centre, the
// shader moving each to its corner toward the camera of the view drawn.
#pragma once

#include "render/particles/effect.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace render::particles {

struct Vertex {
    float position[3];   // the particle's centre, world
    float colour[4];     // linear, the colour over age multiplied in
    float corner[4];     // (+-edge x, +-edge y): the corner's signs and the quad's size; rotation; flipbook cell
    float direction[3];  // the velocity (facing along it)
};
static_assert(sizeof(Vertex) == 56);

inline constexpr std::uint32_t vertices_per_particle = 4;
inline constexpr std::uint32_t indices_per_particle = 6;

// Writes four vertices per particle into `out` (room for 4 x particles);
// returns the number of particles written.
std::size_t write_vertices(const Effect& effect, std::span<const Particle> particles, Vertex* out);

// The flipbook cell of a particle at age ratio t.
std::uint32_t flipbook_cell(const Flipbook& book, float scalar, float t);

}  // namespace render::particles
