#pragma once

// The maths of the weathering material, written once here so that its
// fragment shader can follow it line by line: ash-grey blotches from value
// noise and dark cracks from cellular noise, both seeded by hashing the
// bit patterns of world positions, so a building looks the same from every
// client and every frame. All hashing is wrapping unsigned 32-bit
// arithmetic; -0.0 hashes as +0.0 so that a surface through the origin has
// no seam.
//
//     const wear::Worn out = wear::weather(world, normal, base, roughness, wear::settings(level));

#include <array>
#include <cstdint>

#include "engine/transform.h"

namespace client::battle::wear {

using engine::Vec3;

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

// The weathering material's parameters.
struct Settings {
    std::array<float, 4> ash{0.34f, 0.31f, 0.28f, 1.0f};      // linear RGBA of the blotches
    std::array<float, 4> crack{0.05f, 0.045f, 0.04f, 0.9f};   // crack RGB, opacity in alpha
    float wear = 0;                                            // 0 to 1
    float scale = 0.9f;                                        // pattern frequency, per metre
};

// The settings of a wear level: wear 0, 0.55 and 0.9 for levels 0, 1 and 2
// or more.
Settings settings(std::uint64_t level);

std::uint32_t scramble(std::uint32_t x);
// The top 24 bits as a float in [0, 1).
float unit(std::uint32_t x);
// The float's bit pattern, -0.0 taken as +0.0.
std::uint32_t bits(float v);
std::uint32_t hash2bits(Vec2 p);
Vec2 hash2(Vec2 p);
float hash1(Vec3 q);

// Value noise on the integer lattice, blended with f^2 (3 - 2 f) weights
// along x, then y, then z; in [0, 1).
float noise3(Vec3 q);
// 0.6 noise3(q) + 0.3 noise3(2.3 q + (4.1, 1.7, 2.9)) + 0.1 noise3(5.1 q).
float blotches(Vec3 q);
// Cellular noise with one feature point per cell: 1 on the borders
// between cells, falling to 0 within 0.09 of them.
float crack_lines(Vec2 s);
// The world position on the axis plane the normal faces most: (x, z) on a
// floor, (z, y) on a wall facing x, (x, y) on a wall facing z.
Vec2 plane_of(Vec3 w, Vec3 n);

// How much of each mark a fragment shows, 0 to 1.
struct Marks {
    float blotch = 0;
    float spread = 0;  // where cracks may run
    float crack = 0;   // the crack lines within the spread
};
Marks marks(Vec3 world, Vec3 normal, float wear, float scale);

struct Worn {
    Vec3 base;  // the base colour's RGB (alpha unchanged)
    float roughness = 0;
};

// The worn base colour and perceptual roughness of a fragment of base
// colour `base` (linear RGB) at world position `world`.
Worn weather(Vec3 world, Vec3 normal, Vec3 base, float roughness, const Settings& s);

}  // namespace client::battle::wear
