// The island ground's four maps, baked from the ground model for the
// layered terrain material: two control maps with the eight layer weights,
// a shade map (pad rings, mottle, rim) and a flow map (the brush strokes'
// orientation and strength); and the textured top mesh of every disc. Pure:
// the spawn (maps.h) hands the results to the renderer.
//
//   const auto area = maps::painted_area(discs);
//   const auto four = maps::paint(discs, area);
//   material.settings.area = maps::area_mapping(area);
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "client/island/ground/model.h"
#include "render/image.h"
#include "render/mesh.h"

namespace client::island::maps {

// The rectangle that covers every disc with a margin.
struct Area {
    std::array<float, 2> min{}, size{};  // world (x, z), metres
    bool operator==(const Area&) const = default;
};

// RGBA8 texels row after row (rows along z), x fastest.
struct Map {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    bool operator==(const Map&) const = default;
};

struct Painted {
    Map control, control_b, shade, flow;
    float control_density = 14;  // texels per metre used (clamped for large islands)
    float detail_density = 4;
};

inline constexpr float control_texels_per_m = 14;
inline constexpr float detail_texels_per_m = 4;
// No side of any map grows beyond what a texture may be.
inline constexpr std::uint32_t max_side = 4096;

// clamp(v, 0, 1) × 255 to the nearest integer, halves away from zero; NaN
// gives 0.
std::uint8_t byte(float v);

// A flow texel: the doubled angle of the direction (so that a direction and
// its opposite give one texel) and the strength.
std::array<std::uint8_t, 4> flow_texel(ground::Vec2 dir, float strength);

Area painted_area(const std::vector<ground::Disc>& discs);
// World (x, z) to map coordinates: (x × [0] + [2], z × [1] + [3]).
std::array<float, 4> area_mapping(const Area& area);
// The density actually used for a wanted one: lowered so that neither side
// exceeds `max_side`.
float fitted_density(const Area& area, float wanted);

// The four maps over the area, every texel a pure function of its point:
// the rows shared among up to `threads` threads give the same maps.
Painted paint(const std::vector<ground::Disc>& discs, const Area& area, unsigned threads = 1);

// A map as a linear, clamped, linearly filtered image.
render::Image image(Map map);

// The disc's top: 30 rings of 113 vertices, the walkable top out to the
// reach and a jagged lip bending down under the rim; positions relative to
// the centre, smooth normals, no texture coordinates.
render::Mesh top_mesh(const ground::Disc& disc);

}  // namespace client::island::maps
