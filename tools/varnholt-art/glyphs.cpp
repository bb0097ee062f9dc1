/*
 * Evaluates a glyph as a signed distance field and turns it into pixels. The builders fill Shape
 * records in which r and w hold different measures per kind; shape_dist gives one shape's
 * distance, and distance folds the list, in order, into a single value. draw samples that value at
 * pixel centres and stores it as alpha. No state is kept between calls, and rune keys its random
 * numbers on its arguments alone.
 */
#include "glyphs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rng.h"

namespace art::glyph {

namespace {
constexpr float pi = std::numbers::pi_v<float>;

float len(float x, float y) { return std::sqrt(x * x + y * y); }

// Projects p onto the line through a and b and clamps t, so past an end the distance runs to that
// end. With equal ends l2 is 0 and t stays 0, which avoids the division and measures to a.
float seg_dist(P p, P a, P b) {
    float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
    float l2 = bx * bx + by * by;
    float t = l2 > 0 ? std::clamp((px * bx + py * by) / l2, 0.0f, 1.0f) : 0.0f;
    return len(px - bx * t, py - by * t);
}

float poly_dist(const std::vector<P>& v, P p) {
    float d = 1e9f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, seg_dist(p, v[j], v[i]));
        // Even-odd test: each edge met by a ray from p towards +x flips inside. The first
        // condition fails for level edges, so the division is never by zero.
        bool cross = (v[i].y > p.y) != (v[j].y > p.y) &&
                     p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x;
        if (cross) inside = !inside;
    }
    return inside ? -d : d;
}

float shape_dist(const Shape& s, P p) {
    switch (s.kind) {
        case Shape::Kind::Circle: return len(p.x - s.pts[0].x, p.y - s.pts[0].y) - s.r;
        case Shape::Kind::Ring: return std::fabs(len(p.x - s.pts[0].x, p.y - s.pts[0].y) - s.r) - s.w;
        case Shape::Kind::Polygon: return poly_dist(s.pts, p);
        case Shape::Kind::Stroke: return seg_dist(p, s.pts[0], s.pts[1]) - s.r;
        case Shape::Kind::Box: {
            float dx = std::fabs(p.x - s.pts[0].x) - s.r, dy = std::fabs(p.y - s.pts[0].y) - s.w;
            return len(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f);
        }
        case Shape::Kind::Arc: {
            float dx = p.x - s.pts[0].x, dy = p.y - s.pts[0].y;
            float a = std::atan2(dy, dx);
            // Inside the arc's span the distance is radial; outside, to the nearer end.
            float span = s.a1 - s.a0, rel = a - s.a0;
            // Brings rel into one turn counted from a0, since atan2 jumps at pi. With a0 = pi/2
            // and a1 = 3pi/2, a = -3pi/4 gives rel = -5pi/4, which becomes 3pi/4 and lies within
            // the span of pi. This needs a1 no less than a0.
            rel -= 2 * pi * std::floor(rel / (2 * pi));
            if (rel <= span) return std::fabs(len(dx, dy) - s.r) - s.w;
            P e0{s.pts[0].x + s.r * std::cos(s.a0), s.pts[0].y + s.r * std::sin(s.a0)};
            P e1{s.pts[0].x + s.r * std::cos(s.a1), s.pts[0].y + s.r * std::sin(s.a1)};
            return std::min(len(p.x - e0.x, p.y - e0.y), len(p.x - e1.x, p.y - e1.y)) - s.w;
        }
    }
    return 1e9f;
}

Shape make(Shape::Kind k, std::vector<P> pts, float r, float w, Op op) {
    Shape s;
    s.kind = k;
    s.pts = std::move(pts);
    s.r = r;
    s.w = w;
    s.op = op;
    return s;
}

}  // namespace

Shape circle(P c, float r, Op op) { return make(Shape::Kind::Circle, {c}, r, 0, op); }
Shape ring(P c, float r, float w, Op op) { return make(Shape::Kind::Ring, {c}, r, w, op); }
Shape poly(std::vector<P> pts, Op op) { return make(Shape::Kind::Polygon, std::move(pts), 0, 0, op); }
Shape stroke(P a, P b, float w, Op op) { return make(Shape::Kind::Stroke, {a, b}, w, 0, op); }
Shape box(P c, float hw, float hh, Op op) { return make(Shape::Kind::Box, {c}, hw, hh, op); }
Shape arc(P c, float r, float a0, float a1, float w, Op op) {
    Shape s = make(Shape::Kind::Arc, {c}, r, w, op);
    s.a0 = a0;
    s.a1 = a1;
    return s;
}
Shape star(P c, float outer, float inner, int points, float turn, Op op) {
    std::vector<P> v;
    // Unequal radii alternate, so 5 points give 10 corners 36 degrees apart; the first corner
    // points up when turn is 0.
    int n = inner == outer ? points : points * 2;
    for (int i = 0; i < n; ++i) {
        float a = pi / 2 + turn + 2 * pi * static_cast<float>(i) / static_cast<float>(n);
        float r = (inner == outer || i % 2 == 0) ? outer : inner;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return poly(std::move(v), op);
}

// Each Cut or Keep acts only on the shapes before it. d starts far outside, so a glyph stays empty
// until its first Add.
float distance(const Glyph& g, P p) {
    float d = 1e9f;
    for (const Shape& s : g) {
        float e = shape_dist(s, p);
        switch (s.op) {
            case Op::Add: d = std::min(d, e); break;
            case Op::Cut: d = std::max(d, -e); break;
            case Op::Keep: d = std::max(d, e); break;
        }
    }
    return d;
}

void draw(Image& img, int x0, int y0, int size, int margin, const Glyph& g) {
    float half = static_cast<float>(size - 2 * margin) / 2;  // pixels per glyph unit
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Rows run downward while glyph y runs up, hence the reversed second term.
            P p{(static_cast<float>(x) + 0.5f - static_cast<float>(size) / 2) / half,
                (static_cast<float>(size) / 2 - static_cast<float>(y) - 0.5f) / half};
            // Coverage is 0.5 on the outline and reaches 0 or 1 half a pixel away. A 64-pixel cell
            // with margin 7 has half = 25, so a distance of -0.01 gives 0.75.
            float cover = std::clamp(0.5f - distance(g, p) * half, 0.0f, 1.0f);
            // Nothing may reach into the margin the shader's outline and halo need.
            if (x < margin || y < margin || x >= size - margin || y >= size - margin) cover = 0;
            img.at(x0 + x, y0 + y) = {255, 255, 255, static_cast<std::uint8_t>(std::lround(cover * 255))};
        }
}

Glyph diamond() { return {poly({{0, 0.45f}, {0.45f, 0}, {0, -0.45f}, {-0.45f, 0}})}; }

Glyph rune(const std::string& name, int attempt) {
    // Three to five strokes between the points of a 3 x 3 grid, and a dot:
    // angular marks unlike any drawing.
    Pcg32 rng = Pcg32::for_path("rune:" + name + "#" + std::to_string(attempt));
    auto node = [&] { return P{-0.7f + 0.7f * static_cast<float>(rng.below(3)), -0.8f + 0.8f * static_cast<float>(rng.below(3))}; };
    Glyph g;
    g.push_back(stroke({0, -0.85f}, {0, 0.85f}, 0.1f));
    int n = 3 + static_cast<int>(rng.below(3));
    for (int i = 0; i < n; ++i) {
        P a = node(), b = node();
        // Equal ends would leave a mere dot. The second end moves to the mirror image through the
        // centre; the centre mirrors onto itself, so the next line sends it to a corner.
        if (a.x == b.x && a.y == b.y) b = {-a.x, -a.y};
        if (a.x == b.x && a.y == b.y) b = {0.7f, 0.8f};
        g.push_back(stroke(a, b, 0.1f));
    }
    if (rng.below(2) != 0u) g.push_back(circle({0.7f * (rng.below(2) != 0u ? 1.0f : -1.0f), 0}, 0.14f));
    return g;
}

}  // namespace art::glyph
