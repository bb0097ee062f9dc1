#pragma once

// The terrain's surface and its ground-shake wave. The mesh has one vertex
// per height sample with x mirrored (column c at x = −c × spacing, row r at
// z = r × spacing), which is what the terrain material's neutral image
// mapping expects. The wave is the terrain material's vertex code; `heave`
// is the same sum on the CPU, for the tests and for anything that must
// stand on the shaking ground.
//
//   render::Mesh m = terrain::mesh(heights);
//   float dy = terrain::heave(tremor, shader_time, x, z);

#include <array>

#include "client/kit/terrain/files.h"
#include "render/mesh.h"

namespace client::kit::terrain {

// The ground-shake record of a terrain material: `centre` is (world x,
// world z, radius in metres (0 or less: no shock), start on the shaders'
// clock in seconds); `wave` is (radians per metre, radians per second,
// duration in seconds, amplitude in metres).
struct Tremor {
    std::array<float, 4> centre{};
    std::array<float, 4> wave{};
    bool operator==(const Tremor&) const = default;
};

// The wave the battle's shocks use.
inline constexpr std::array<float, 4> shock_wave{1.3f, 8.0f, 2.2f, 0.25f};

// The surface of the grid: positions and normals only, 32-bit indices, two
// upward-facing triangles per cell; no triangles below 2 × 2 samples.
::render::Mesh mesh(const Heightfield& heights);

// The vertical displacement of the ground at world (x, z) at `time` on the
// shaders' clock: a rolling ring wave under a sine-squared envelope, full
// within 60% of the radius and gone at it.
float heave(const Tremor& tremor, float time, float x, float z);

}  // namespace client::kit::terrain
