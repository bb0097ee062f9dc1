#pragma once

// A bed of glowing embers drawn in code, laid on the ground under torch
// fires: 22 lumps in a disc whose cracks glow orange and whose hottest
// lumps glow at their centres, fading out at the rim. The same bytes on
// every run.
//
//   auto coals = images.add(coals::image());

#include <array>
#include <cstdint>
#include <vector>

#include "render/image.h"

namespace client::kit::coals {

struct Ember {
    float x = 0, y = 0;  // inside the unit disc
    float heat = 0;      // [0, 1)
};

// The 22 embers, from the 24-bit cut of the SplitMix64 finaliser.
std::vector<Ember> embers();

// The colour (linear rgb) and alpha at centred coordinates (x, y).
std::array<float, 4> shade(float x, float y, const std::vector<Ember>& embers);

// 128 x 128, 8-bit sRGB rgba, one level, linear filtering, clamped edges.
::render::Image image();

}  // namespace client::kit::coals
