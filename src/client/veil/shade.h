// The veil's fragment maths on the CPU, followed line by line by veil.mat.in,
// so that the tests can hold the shader to its edge cases: the four wavy
// bands, the sparks, the footing and the fades at the foot and the top.
//
//   float a = client::veil::shade::alpha(settings, {u, v}, seconds);
#pragma once

#include "client/kit/terrain/shade.h"
#include "client/veil/veil.h"

namespace client::veil::shade {

using V2 = kit::terrain::shade::V2;

// The bands' glow at (u, v) and time (already scaled by the speed).
float bands(V2 uv, float time);
// The sparks at (u, v), before their weight.
float sparks(V2 uv, float time);
float footing(float v, float base);
float edges(float v);
// The fragment's alpha at the shaders' clock `seconds`; its colour is the
// veil's colour times it.
float alpha(const VeilSettings& s, V2 uv, float seconds);

}  // namespace client::veil::shade
