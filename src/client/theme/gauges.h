// The geometry of the gauge shaders (the glass bar, the medal, the gem,
// the halo and the crest, client/hud/gauge/), mirrored here in C++ beside
// patterns.h so that the shapes and the rules that switch their effects
// on and off can be tested without a GPU. Each function is the shader's
// own code; a change goes into both. Lengths are logical pixels, y down.
//
//   auto glass = gauges::glass({200, 44}, 1);     // half 90 x 8, cut 3.2
//   auto crack = gauges::crack_of(3, glass);      // where crack 3 starts
#pragma once

#include <array>

#include "client/theme/patterns.h"

namespace client::theme::gauges {

using patterns::Vec2;

// --- the glass bar

// The signed distance from a box of half size `half` whose corners are cut
// at 45 degrees by `cut` (negative inside); q from the centre.
float octagon(Vec2 q, Vec2 half, float cut);

// The glass of a bar node: the node's logical size, the half size of the
// glass inside the padding and the length of its corner cuts.
struct Glass {
    Vec2 size;
    Vec2 half;
    float cut = 0;
};
// node_px in physical pixels; a pixel scale below 1 counts as 1.
Glass glass(Vec2 node_px, float scale);

// One of the seven fixed cracks: where it starts on the upper or lower
// edge, the way it reaches into the glass, and its fork when it has one.
struct Crack {
    float seed = 0;
    float top = 0;  // -1 on the upper edge, +1 on the lower
    Vec2 start, reach;
    bool forked = false;
    Vec2 fork_start, fork_reach;
    float fork_seed = 0;
};
inline constexpr int crack_count = 7;
Crack crack_of(int i, const Glass& g);
std::array<Crack, crack_count> cracks(const Glass& g);

// What one crack paints at q: its hairline, the dark seam beside it, the
// lit plane, and the chip it bites out of the edge where it starts (the
// glass is cut where -chip is above the distance).
struct CrackInk {
    float hair = 0, dark = 0, plane = 0, chip = 0;
};
CrackInk crack(Vec2 q, Vec2 start, Vec2 reach, float seed, float aa);

// The glass's distance with the seven chips cut out of its edge.
float chipped(Vec2 q, const Glass& g, float aa);

// Whether the liquid's front shows its light, trail and sparks: only
// strictly between empty and full, and not once the bar is ready.
float edge_on(float share, float ready);

// --- the medal, in its own coordinates q = 2 uv - 1 (the inscribed circle)

// The angle of q as a share of a turn: 0 at the top, growing clockwise.
float medal_angle(Vec2 q);
// Whether the track at that angle is filled at this share.
float medal_filled(float angle, float share);
// The bright tip marking the share's end: only while 0.01 <= share <= 0.995.
float medal_tip(float angle, float share);
// The medal's coverage at radius r; aa from the node's physical width.
float medal_alpha(float r, float node_width_px);

// --- the gem and the halo

// The radius of the gem's half-disc: half the node's logical width less
// the side padding.
float gem_radius(float node_width_px, float scale);
// Whether a halo of this strength draws at all.
bool halo_drawn(float strength);
// How the halo fades out at the node's border (q from the centre).
float halo_window(Vec2 q, Vec2 half);

// --- the crest

struct CrestShape {
    float strip_h = 0, centre_h = 0, centre_w = 0, gem_y = 0, gem_r = 0;
};
// The smooth union of two distances over a width k (a hard min below 0.01).
float blend(float a, float b, float k);
// The width over which the strip and the centre block melt together.
float crest_join(float strip_h, float centre_h);
// The three shapes' own distances at p (from the node's top-left), size
// the node's logical size.
struct CrestParts {
    float strip = 0, centre = 0, bulge = 0;
};
CrestParts crest_parts(Vec2 p, Vec2 size, const CrestShape& s);
// The plate's outline: the strip and the centre block melted over
// crest_join, the bulge over 12 px.
float crest_outline(Vec2 p, Vec2 size, const CrestShape& s);
// The drop shadow's alpha at p: at most 0.5.
float crest_shadow(Vec2 p, Vec2 size, const CrestShape& s);

}  // namespace client::theme::gauges
