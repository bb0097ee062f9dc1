// How health bars are drawn: every shown bar is one quad of a shared mesh,
// placed and turned toward the camera on the CPU, and all of them share one
// material holding the colours bars may have. What differs between bars
// travels in the quad's vertices, which `healthbar.mat` reads:
// - the colour: the shown and the trail share, the mana share (or
//   `no_mana_row` for a bar without one) and the index of its fill;
// - the second texture coordinates: 0 to 1 across and down the inside of the
//   frame (below 0 and above 1 on the frame itself), top left first.
// The quads have no first texture coordinates and no normals: a mesh without
// them needs no tangent frame per vertex, which would be most of the
// renderer's work when it refills thousands of quads in a frame.
//
//     healthbars::put_quad(mesh, {at, right, up, 1.05f, false, fill_index(false, 2, 0), 0.6f, 0.8f, 0});
//     BarLook look = healthbars::look();
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/transform.h"
#include "render/color.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::healthbars {

// The frame's thickness and the heights of a bar without and with its
// mana row, metres.
inline constexpr float frame_m = 0.05f;
inline constexpr float bar_height_m = 0.25f;
inline constexpr float mana_bar_height_m = 0.33f;
// The share of the inner height the mana row takes.
inline constexpr float mana_rows = 8.0f / 23.0f;
// The mana share in the vertices of a bar without a mana row.
inline constexpr float no_mana_row = -1.0f;

// The fills a bar may have, by index: camp units' grey, the local seat's
// green, then the other seats' colours by seat number modulo 4.
inline constexpr std::size_t fill_count = 6;

struct BarColours {
    std::array<render::Color, fill_count> fills;  // linear
    render::Color frame;
    render::Color trail;
    render::Color mana;
    std::array<float, 4> rows{};  // x: the mana row's share of the inner height
    bool operator==(const BarColours&) const = default;
};

// The bars' material: unlit, blended, both faces drawn.
struct BarLook {
    BarColours colours;

    render::MaterialSource source() const;
    void write(render::MaterialWriter& w) const;
    bool operator==(const BarLook&) const = default;
};

// The index of a bar's fill: grey for camp units, the own green for the
// local seat's, else the seat's colour.
std::uint32_t fill_index(bool neutral, std::uint8_t owner, std::uint8_t local_seat);
// The fill colour of a bar (given in sRGB).
render::Color fill_of(bool neutral, std::uint8_t owner, std::uint8_t local_seat);

// The one look every bar is drawn with.
BarLook look();

// One bar as drawn this frame.
struct Quad {
    engine::Vec3 centre;
    engine::Vec3 right, up;  // the camera's, unit length
    float width = 0;         // of the inside, metres; the frame adds to it
    bool mana_row = false;
    std::uint32_t fill = 0;                // see fill_index
    float shown = 0, trail = 0, mana = 0;  // shares, 0 to 1
    bool operator==(const Quad&) const = default;
};

// Appends the bar's quad: four corners (top left, top right, bottom right,
// bottom left), width + 0.1 m wide and 0.25 m high (0.33 m with a mana row)
// about its centre, and its two triangles.
void put_quad(render::Mesh& mesh, const Quad& q);

// Appends `count` quads of no area at `at`, which draw nothing: room for a
// mesh rewritten every frame to grow into without new buffers.
void put_blanks(render::Mesh& mesh, engine::Vec3 at, std::size_t count);

}  // namespace client::battle::healthbars
