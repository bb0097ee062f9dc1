// The chisel shader's geometry in C++: how a plate's size limits its rim
// and notch, and the cut-corner outline with its antialiased coverage.
// chisel.mat computes the same; the tests check the maths here.
//
//   auto f = chisel::frame(chisel::style(Carve::Panel), {200, 10});   // rim 2, notch 4
#pragma once

#include "client/theme/chisel/style.h"
#include "client/theme/patterns.h"

namespace client::theme::chisel {

using patterns::Vec2;

struct Frame {
    float scale = 1;  // the pixel scale, at least 1
    Vec2 size;        // logical px
    Vec2 half;
    float aa = 0.7f;  // the antialiasing width, logical px
    float reach = 1;  // the shorter half side, at least 1
    float rim = 0;    // the style's rim, at most 0.4 x reach
    float notch = 0;  // the style's notch, at most 0.8 x reach
};
// The frame of a node of this physical size.
Frame frame(const ChiselStyle& style, Vec2 physical_size);

// The signed distance from the outline (negative inside) of a rectangle
// whose four corners are bitten out by circles of radius notch; q is the
// position from the centre.
float notched(Vec2 q, Vec2 half, float notch);

// The fragment's coverage at uv (0..1, y down): 0 beyond the antialiasing
// width outside the outline, 1 well inside it.
float coverage(const Frame& f, Vec2 uv);

}  // namespace client::theme::chisel
