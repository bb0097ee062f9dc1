// Icon glyphs drawn by signed distance: circles, rings, polygons, strokes,
// arcs and boxes combined by union, cut and intersection, rasterised with
// anti-aliased edges into a square cell.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace art::glyph {

struct P {
    float x = 0, y = 0;  // glyph space: -1..1, y up
};

enum class Op { Add, Cut, Keep };  // Keep: intersection with what is drawn so far

struct Shape {
    enum class Kind { Circle, Ring, Polygon, Stroke, Arc, Box } kind = Kind::Circle;
    Op op = Op::Add;
    std::vector<P> pts;  // polygon corners; stroke ends; centre of the others
    float r = 0;         // radius; stroke half width; box half width
    float w = 0;         // ring and arc half width; box half height
    float a0 = 0, a1 = 0;  // arc angles in radians, counter-clockwise from +x
};

using Glyph = std::vector<Shape>;

// Builders.
Shape circle(P c, float r, Op op = Op::Add);
Shape ring(P c, float r, float half_width, Op op = Op::Add);
Shape poly(std::vector<P> pts, Op op = Op::Add);
Shape stroke(P a, P b, float half_width, Op op = Op::Add);
Shape arc(P c, float r, float a0, float a1, float half_width, Op op = Op::Add);
Shape box(P c, float half_w, float half_h, Op op = Op::Add);
// A regular star or polygon: `points` outer corners (inner radius equal to
// the outer one makes a plain polygon).
Shape star(P c, float outer, float inner, int points, float turn = 0, Op op = Op::Add);

// Signed distance in glyph units (negative inside).
float distance(const Glyph& g, P p);

// Draws into a size x size white cell whose alpha is the coverage; the glyph
// space -1..1 fills the cell inside `margin` pixels.
void draw(Image& img, int x0, int y0, int size, int margin, const Glyph& g);

// The drawings by name; empty when the tool has none.
Glyph named(const std::string& name);
// The drawing a name shows: itself, or the drawing of a name that means the
// same (the data's "axe" is the hack symbol), so both share one cell.
std::string drawing_of(const std::string& name);
// A rune made from the name's hash, for names without a drawing.
Glyph rune(const std::string& name, int attempt);
// The small diamond of cell 0.
Glyph diamond();

}  // namespace art::glyph
