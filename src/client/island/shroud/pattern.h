// The ward shader's patterns in C++, line for line as ward.mat.in has them,
// so that the dissolve's bounds and the lattice are tested without a GPU.
#pragma once

#include <array>

namespace client::island::shroud {

struct V2 {
    float x = 0, y = 0;
};

inline constexpr float tau = 6.28318531f;

float fract(float x);
float smoothstep(float e0, float e1, float x);
// A value in [0, 1) from a 2D point.
float hash2(V2 p);
// Value noise between the hashes of the four lattice corners.
float noise2(V2 p);
// Four octaves of noise2; below 0.9375.
float fbm(V2 p);
// The nearest hexagon centre's edge distance (0 on a border) and its id.
struct Hex {
    float edge = 0;
    V2 id;
};
Hex hex_edge(V2 p);
// Whether a stroke of cell's rune covers `at` (0..1 in the slot).
float rune(V2 cell, V2 at);

// The dissolve at `d` for a fragment of grain `grain`: discarded, and the
// burning edge's weight.
struct Dissolve {
    bool discarded = false;
    float burn = 0;
};
Dissolve dissolve(float d, float grain);
// The lattice shell's strength on a front or back face.
float face_strength(float glow_w, bool front);

}  // namespace client::island::shroud
