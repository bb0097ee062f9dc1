// A point or direction on the battlefield, in metres.
#pragma once

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"

namespace sim {

struct Vec2 {
    float x = 0;
    float y = 0;
    VH_FIELDS(Vec2, x, y)

    // Plain float comparison: NaN is unequal to itself, as everywhere else.
    bool operator==(const Vec2&) const = default;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(Vec2 v, float s) { return {v.x * s, v.y * s}; }
inline Vec2 operator*(float s, Vec2 v) { return {v.x * s, v.y * s}; }

// Wire form: x then y, each an f32.
void encode(core::bin::Writer& w, const Vec2& v);
template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

}  // namespace sim
