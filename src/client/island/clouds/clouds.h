// The sea of cloud under the island: a pale floor (only without the painted
// sky, which shows its own) and three translucent layers at 40, 24 and 14 m
// below, each with a seamlessly tiling cloud image generated in code, whose
// texture drifts slowly on the real clock while the island is on screen.
//
//   clouds::spawn(commands, meshes, materials, images, lives, backdrop);
//   // every frame in the match, after the camera: clouds::drift
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/live/live.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::island::clouds {

struct Recipe {
    std::array<float, 4> colour;  // sRGB, with alpha
    float depth;                  // metres below the island
    float size;                   // metres per texture repeat
    std::array<float, 2> drift;   // repeats per second along u, v
    std::uint32_t seed;
    float coverage;
};
// The three layers in spawn order.
const std::array<Recipe, 3>& recipes();

// One drifting layer.
struct CloudLayer {
    engine::Handle<live::LiveMaterial> material;
    std::array<float, 2> drift{};
    float tiling = 1;  // texture repeats per unit of the disc's coordinates
};

// The seeded lattice value of cell (i, k) of octave o, in [0, 1).
float cell_hash(std::uint32_t seed, std::uint32_t i, std::uint32_t k, std::uint32_t octave);
// Five octaves of value noise that wrap at the image border; a is the row
// coordinate and b the column coordinate, both in image widths.
float tile_fbm(std::uint32_t seed, float a, float b);
// The 512 × 512 sRGB cloud image of a recipe, rows top to bottom.
::render::Image cloud_image(const Recipe& recipe);
// The disc of radius 200 shared by the floor and the layers: 17 rings of 65
// vertices, opaque to 45% of the radius, its vertex alpha fading to 0 at the
// rim.
::render::Mesh disc_mesh();
// The texture offset of a layer at `now` seconds: the fractional part of
// drift × now, negative for a negative drift.
std::array<float, 2> offset(std::array<float, 2> drift, float now);

void spawn(engine::Commands& commands, engine::Assets<::render::Mesh>& meshes,
           engine::Assets<::render::StandardMaterial>& materials, engine::Assets<::render::Image>& images,
           engine::Assets<live::LiveMaterial>& lives, bool backdrop);

// Slides every layer's texture while a battle camera shows the island.
void drift(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
           engine::Query<const CloudLayer> layers, engine::ResMut<engine::Assets<live::LiveMaterial>> lives);

}  // namespace client::island::clouds
