// The procedural functions every interface shader shares (integer hashing
// of float coordinates, value noise, a three-octave fractal, a cell
// pattern, crystal cracks and a drifting mist), mirrored here in C++ so
// that the shaders' maths can be tested without a GPU. patterns.glsl is the
// same code for the shaders; a change goes into both.
//
// Hashing works on the bit patterns of 32-bit floats in wrapping unsigned
// arithmetic, so the same coordinate gives the same value on every machine
// and frame. Lengths are the node's logical pixels unless a function says
// otherwise. Pure: no engine, clock or global.
//
//   float grain = patterns::noise({q.x * 0.85f, q.y * 0.85f});
//   patterns::Fracture f = patterns::fractures(q, 60);
#pragma once

#include <cstdint>

namespace client::theme::patterns {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    Vec2 operator/(Vec2 o) const { return {x / o.x, y / o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
    Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2 operator+(float s) const { return {x + s, y + s}; }
    Vec2 operator-(float s) const { return {x - s, y - s}; }
};

// The shading language's helpers, with its definitions.
float fract(float x);
Vec2 floor(Vec2 v);
float clamp(float x, float lo, float hi);
float mix(float a, float b, float t);
float smoothstep(float e0, float e1, float x);
float length(Vec2 v);
float dot(Vec2 a, Vec2 b);
Vec2 normalize(Vec2 v);

// --- hashing
std::uint32_t scramble(std::uint32_t x);
// The top 24 bits as a value in [0, 1): at most 16777215 / 16777216.
float unit(std::uint32_t x);
// The IEEE-754 bits of v, with -0 read as +0.
std::uint32_t bits(float v);
std::uint32_t hash_bits(Vec2 p);
float hash2(Vec2 p);
float hash1(float n);
Vec2 hash22(Vec2 p);

// --- noise
// Value noise: hash2 at the corners of the unit cell, blended smoothly; at
// a lattice point it is hash2 of that point.
float noise(Vec2 p);
float fbm(Vec2 p);
// A piecewise-linear wobble in [-0.5, 0.5].
float zig(float x, float seed);
// v turned by a radians, counter-clockwise in the node's axes.
Vec2 turn(Vec2 v, float a);

// A Voronoi pattern in units of one cell: the distance to the border with
// the second nearest cell, the hash of the own cell, one value shared by
// both sides of the border, and the hash of the neighbouring cell.
struct Cells {
    float edge = 0, owner = 0, pair = 0, neighbour = 0;
};
Cells cells(Vec2 p);

// One layer of cracks along a share `pick` of the cell borders.
struct Level {
    float hair = 0, plane = 0, shadow = 0, dist = 0, strength = 0;
};
Level level(Vec2 p, float cell_px, float pick, float thick, float bend, float rough, float gate, Vec2 offset);

// What the crack functions paint at a point: a bright hairline, the lit
// plane beside it, the shadow on the other side, and a 2D shift for
// refraction.
struct Fracture {
    float hair = 0, plane = 0, shadow = 0;
    Vec2 shift;
};
// One crack line; across is the signed distance from it.
void ink(Fracture& f, float across, Vec2 normal, float width, float glint, float strength);
// A wobbling crack from a to b, tapering towards b.
void segment(Fracture& f, Vec2 p, Vec2 a, Vec2 b, float width, float strength, float seed);
// The impact web of web cell id (cell: its size in pixels): spokes with
// splinters, rings between them and a crushed centre.
void web(Fracture& f, Vec2 p, Vec2 id, float cell);
// The whole crack network: two cell layers and the impact webs around p.
Fracture fractures(Vec2 p, float cell_px);

// A slowly drifting mist field in [0, 1]; it moves only through time.
float mist(Vec2 p, float time);

}  // namespace client::theme::patterns
