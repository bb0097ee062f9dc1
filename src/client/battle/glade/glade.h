// The patterns of the map's middle: the paved disc round the centre, the
// paved bands along the two diagonals and the ring at 13 m, and the worn
// paths along the eight spokes. The ground weights and the central plaza
// read the same functions, so the stones lie where the ground is paved.
#pragma once

namespace client::battle::glade {

// (x, y) is the point relative to the map centre; (px, py) the absolute
// match point, which the noise is taken at.

// Distance to the nearer of the two diagonals through the centre.
float paved_distance(float x, float y);
// Distance to the nearest of the eight spokes at multiples of 45 degrees.
float spoke_distance(float x, float y);
// How paved the ground is, 0 to 1; exactly 1 within 6 m of the centre.
float paving(float x, float y, float px, float py);
// How worn the ground is along the spokes and the 13 m ring, 0 to 0.85.
float trodden(float x, float y, float px, float py);

}  // namespace client::battle::glade
