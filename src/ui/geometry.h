// Plain 2D values of the interface: points, rectangles in physical pixels
// (y down) and the affine maps of UI transforms.
#pragma once

#include <algorithm>
#include <cmath>

namespace ui {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
    Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    Vec2 operator*(float s) const { return {x * s, y * s}; }
};

// min is the top left corner, max the bottom right (exclusive).
struct Rect {
    Vec2 min, max;
    friend bool operator==(const Rect&, const Rect&) = default;

    static Rect from_size(Vec2 origin, Vec2 size) { return {origin, origin + size}; }
    static Rect from_centre(Vec2 centre, Vec2 size) { return {centre - size * 0.5f, centre + size * 0.5f}; }
    // Covers every point: the clip of a node that nothing clips.
    static Rect everything() { return {{-1e30f, -1e30f}, {1e30f, 1e30f}}; }
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vec2 size() const { return {width(), height()}; }
    Vec2 centre() const { return (min + max) * 0.5f; }
    bool empty() const { return !(max.x > min.x) || !(max.y > min.y); }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
    Rect intersect(const Rect& o) const {
        return {{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    }
};

// x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    friend bool operator==(const Affine2&, const Affine2&) = default;

    bool is_identity() const { return *this == Affine2{}; }
    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // This map after o.
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    // Empty (identity) when the map is singular, which callers check with invertible().
    bool invertible() const { return std::fabs(a * d - b * c) > 1e-12f; }
    Affine2 inverse() const {
        float det = a * d - b * c;
        if (std::fabs(det) <= 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    static Affine2 translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 scale(Vec2 s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Clockwise on screen for a positive angle, since y points down.
    static Affine2 rotate(float radians) {
        float s = std::sin(radians), co = std::cos(radians);
        return {co, s, -s, co, 0, 0};
    }
};

}  // namespace ui
