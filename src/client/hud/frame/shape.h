// The frame shader's geometry in C++: how a node's size and the pixel
// scale give the logical frame, the corner radius a small node can hold,
// and the rounded (optionally slanted) outline with its antialiased
// coverage. hud_frame.mat computes the same; the tests check the maths here.
//
//   auto m = frame::measure(frame::style(Look::Button), {120, 40});   // radius 7
#pragma once

#include "client/hud/frame/style.h"
#include "client/theme/patterns.h"

namespace client::hud::frame {

using theme::patterns::Vec2;

struct Measure {
    float scale = 1;   // the pixel scale, at least 1
    Vec2 size;         // logical px
    Vec2 half;
    float aa = 0.75f;  // the antialiasing width, logical px
    float radius = 0;  // the look's radius, at most each half side
    float slant = 0;
};
// The frame of a node of this physical size.
Measure measure(const FrameStyle& style, Vec2 physical_size);

// The signed distance from the outline (negative inside); p from the
// centre, y down. A slant narrows the bottom edge by that much on each side.
float distance(const Measure& m, Vec2 p);

// The fragment's coverage at uv (0..1, y down): 0 beyond the antialiasing
// width outside the outline, 1 well inside it.
float coverage(const Measure& m, Vec2 uv);

}  // namespace client::hud::frame
