#pragma once

// The layered terrain's fragment maths on the CPU, written once here and
// followed line by line by the material's fragment code (kit_terrain_look.mat.in),
// so that the tests can hold it to its edge cases. Everything is found from
// the world position (x, z): which of the eight layers shows how much,
// grass tufts along the grass edges, layers pushing through each other by
// brightness, whole paving stones, brush frames that follow the flow, the
// tinted mix, the grade, painted strokes, the baked shade and the glow.
//
//   shade::Images images = ...;                  // the material's pictures
//   shade::Out out = shade::fragment(settings, images, {x, z}, {0, 1, 0}, time);

#include <array>
#include <cstdint>
#include <functional>

#include "client/kit/terrain/material.h"

namespace client::kit::terrain::shade {

struct V2 {
    float x = 0, y = 0;
    bool operator==(const V2&) const = default;
};
struct V3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const V3&) const = default;
};
using V4 = std::array<float, 4>;

// The named constants, once.
inline constexpr float PRESENT = 0.002f;
inline constexpr float MID_SCALE = 0.11f;
inline constexpr float MID_VALUE = 0.7f;
inline constexpr float HUE_SCALE = 0.075f;
inline constexpr float HUE_SPREAD = 3.2f;
inline constexpr float SPECKLE_SCALE = 1.4f;
inline constexpr float SPECKLE_VALUE = 0.14f;
inline constexpr float SLOPE_STEP_M = 0.35f;
inline constexpr float TUFT_CELL_M = 0.24f;
inline constexpr float TUFT_DENSITY = 0.75f;
inline constexpr float TUFT_LENGTH_M = 0.42f;
inline constexpr float TUFT_WIDTH_M = 0.075f;
inline constexpr float TUFT_ROOT_OUT = 0.12f;
inline constexpr float TUFT_ROOT_IN = 0.22f;
inline constexpr float EDGE_SOFT_LOW = 0.3f, EDGE_SOFT_HIGH = 0.7f;
inline constexpr float EDGE_SHADOW = 0.22f;
inline constexpr float STONE_OFFSET = 0.25f;
inline constexpr float MEAN_LEVEL = 5.5f;
inline constexpr float CELL_M = 4.5f;
inline constexpr float CELL_SHARPNESS = 1.0f;
inline constexpr V2 GRID_TURN{0.8660254f, 0.5f};
inline constexpr float GRID_WARP = 0.45f;

// The pictures the material reads, as functions (the tests make their own):
// the control, second control, shade and flow images at image uv (level
// 0), a layer's colour and normal texel at layer uv, its mean colour (the
// level MEAN_LEVEL), and a stone map's texel by index with its size.
struct Images {
    std::function<V4(V2)> control, control_b, shade, flow;
    std::function<V4(int, V2)> base, normal, mean;
    std::function<V4(int, int, int)> stone;  // map 0 (layer c) or 1 (layer d), x, y
    std::array<std::array<int, 2>, 2> stone_size{};
};

// The hashes and noise shared with the shaders: 32-bit wrapping scramble on
// the bit patterns of floats (−0 taken as +0).
std::uint32_t scramble_bits(std::uint32_t x);
float bits_to_unit(std::uint32_t v);
std::uint32_t float_bits(float v);
float hash(V2 cell);
float noise(V2 p);

float spread(float v);
float luma(V3 c);
V3 unpack(const V4& s);
V2 turn(V2 v);
V2 local(V2 v, V2 along, float stretch);

struct Weights {
    V4 first{};   // layers a, b, c, d
    V4 second{};  // layers e, f, g, h
    bool operator==(const Weights&) const = default;
    float& at(int i) { return i < 4 ? first[std::size_t(i)] : second[std::size_t(i - 4)]; }
    float at(int i) const { return i < 4 ? first[std::size_t(i)] : second[std::size_t(i - 4)]; }
    float sum() const;
};

V2 image_uv(const TerrainSettings& s, V2 p);
Weights weights(const TerrainSettings& s, const Images& im, V2 p);
// Layers a and g are grass.
float grass_of(const Weights& w);

struct Frames {
    std::array<V2, 4> along{}, centre{}, shift{};
    V4 stretch{}, weight{};
    float strength = 0;
};
Frames frames_at(const TerrainSettings& s, const Images& im, V2 world);

float blade(V2 p, V2 b, V2 dir, float span, float width);
float tufts(V2 world, V2 outward, float edge);
Weights fringed(const TerrainSettings& s, const Weights& w, float smoothed, V2 world, float edge, V2 outward,
                float strength);
Weights height_blend(const TerrainSettings& s, const Weights& w, const Weights& heights);

float stone_kept(const TerrainSettings& s, const Images& im, int map, V2 world, float tile, float here, int layer);
// The shares of layers c and d.
V2 paved(const TerrainSettings& s, const Images& im, const Weights& raw, V2 world);
Weights stones(const Weights& w, V2 paving);

V3 graded(const TerrainSettings& s, V3 colour);
V3 painted(const TerrainSettings& s, V3 colour, V2 world, const Frames& frames);
V3 shaded(const TerrainSettings& s, const Images& im, V3 colour, V2 world);
V3 glowing(const TerrainSettings& s, const Images& im, V3 colour, V2 world, float time);

struct Layer {
    V3 colour{};
    V3 normal{0, 0, 1};
};
// The layer's colour and normal in the four brush frames, and read rigidly
// (swap mixes a second, turned read).
Layer brushed(const TerrainSettings& s, const Images& im, int layer, V2 world, const Frames& frames, float tile);
Layer rigid(const Images& im, int layer, V2 world, float tile, float swap);

// What the fragment hands to the lit material.
struct Out {
    V3 base{};      // linear rgb (the standard base colour's rgb multiplies it)
    V3 emissive{};
    V3 normal{};    // world space, unit
    Weights weights;  // the final layer weights, for the tests
    float swap = 0;
};
Out fragment(const TerrainSettings& s, const Images& im, V2 world, V3 surface, float time);

}  // namespace client::kit::terrain::shade
