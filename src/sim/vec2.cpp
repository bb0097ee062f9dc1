#include "sim/vec2.h"

namespace sim {

void encode(core::bin::Writer& w, const Vec2& v) {
    w.f32(v.x);
    w.f32(v.y);
}

template <>
core::bin::Decoded<Vec2> decode<Vec2>(core::bin::Reader& r) {
    auto x = r.f32();
    if (!x) return core::unexpected(x.error());
    auto y = r.f32();
    if (!y) return core::unexpected(y.error());
    return Vec2{*x, *y};
}

}  // namespace sim
