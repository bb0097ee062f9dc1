// Plane geometry shared by the map builder, the rules and the client, so
// that what is drawn matches what is walked. Everything is in 32-bit floats
// and computed in one fixed order: callers on every machine get the same
// bits.
#pragma once

#include <cmath>
#include <span>

#include "sim/vec2.h"

namespace sim::map::geometry {

// (quarters & 3) successive quarter turns counter-clockwise about the
// centre, each computed from the previous result as
// x' = cx - (y - cy), y' = (x - cx) + cy. Never folded into one formula.
Vec2 rotate_quarters(Vec2 point, Vec2 centre, unsigned quarters);

// Even-odd rule; an empty polygon contains nothing.
bool point_in_polygon(Vec2 point, std::span<const Vec2> polygon);

// Distance to the segment a-b; a zero-length segment is its start point.
float distance_to_segment(Vec2 point, Vec2 a, Vec2 b);

// Smallest segment distance along consecutive points (NaN distances are
// skipped); +infinity for an empty polyline, the point distance for one
// point.
float distance_to_polyline(Vec2 point, std::span<const Vec2> points);

// Inline, as is `unit_or_zero`: the rules ask for them in their inner
// loops, many times per unit and tick.
inline float length(Vec2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }
float dot(Vec2 a, Vec2 b);
// a.x * b.y - a.y * b.x
float cross(Vec2 a, Vec2 b);

// v / |v|, or the zero vector when v has no length or its inverse length is
// not a positive finite number.
inline Vec2 unit_or_zero(Vec2 v) {
    const float len = length(v);
    const float inv = 1.0f / len;
    if (!(inv > 0.0f) || !std::isfinite(inv)) return {};
    return {v.x * inv, v.y * inv};
}

}  // namespace sim::map::geometry
