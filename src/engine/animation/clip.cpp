/*
 * Evaluates keyed curves at a given time. The function sample clamps to the end keys or finds the
 * two keys around the time, reads them through key and blends them as the curve's interpolation
 * asks. It does not test the layout itself, so a curve should pass valid first.
 */
#include "engine/animation/clip.h"

#include <algorithm>
#include <cmath>

namespace engine::animation {

bool Curve::valid() const {
    if (times.empty()) return false;
    // A cubic rotation curve with 2 keys thus needs 2 * 4 * 3 = 24 floats.
    const std::size_t per = width() * (interpolation == Interpolation::cubic_spline ? 3 : 1);
    if (values.size() != times.size() * per) return false;
    for (std::size_t i = 0; i < times.size(); ++i) {
        if (!std::isfinite(times[i])) return false;
        // Equal neighbouring times are allowed and make a jump in the curve.
        if (i > 0 && times[i] < times[i - 1]) return false;
    }
    return true;
}

void Clip::measure() {
    duration = 0;
    for (const auto& c : curves)
        if (!c.times.empty()) duration = std::max(duration, c.times.back());
}

namespace {

using V4 = std::array<float, 4>;

// Parts count from 0 within a key. For a cubic scale curve, the value of key 1 starts at float (1
// * 3 + 1) * 3 = 12. The indices are not checked.
V4 key(const Curve& c, std::size_t k, std::size_t part) {
    const std::size_t w = c.width();
    const std::size_t per = c.interpolation == Interpolation::cubic_spline ? 3 : 1;
    const float* p = c.values.data() + (k * per + part) * w;
    V4 v{0, 0, 0, 0};
    for (std::size_t i = 0; i < w; ++i) v[i] = p[i];
    return v;
}

V4 normalised(V4 q) {
    const float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
    // Written as a negation so that NaN, like a zero length, gives the identity rotation.
    if (!(n > 0)) return {0, 0, 0, 1};
    return {q[0] / n, q[1] / n, q[2] / n, q[3] / n};
}

V4 slerp(V4 a, V4 b, float u) {
    float d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    // A quaternion and its negative are the same rotation, so flipping one takes the shorter way
    // round.
    if (d < 0) {
        d = -d;
        for (float& x : b) x = -x;
    }
    float wa = 1 - u, wb = u;
    // For nearly equal rotations the sine is close to 0, so the plain linear weights are kept
    // instead of dividing by it.
    if (d < 0.9995f) {
        const float th = std::acos(std::min(d, 1.0f));
        const float s = std::sin(th);
        wa = std::sin((1 - u) * th) / s;
        wb = std::sin(u * th) / s;
    }
    return normalised({a[0] * wa + b[0] * wb, a[1] * wa + b[1] * wb, a[2] * wa + b[2] * wb, a[3] * wa + b[3] * wb});
}

}  // namespace

V4 sample(const Curve& c, float t) {
    const std::size_t n = c.times.size();
    const std::size_t value_part = c.interpolation == Interpolation::cubic_spline ? 1 : 0;
    auto done = [&](V4 v) { return c.property == Property::rotation ? normalised(v) : v; };
    if (n == 0) return c.property == Property::rotation ? V4{0, 0, 0, 1} : V4{0, 0, 0, 0};
    // A NaN time also ends here, at the first key.
    if (!(t > c.times.front())) return done(key(c, 0, value_part));
    if (t >= c.times.back()) return done(key(c, n - 1, value_part));
    // The time now lies strictly inside the curve, so both indices are valid. With keys at 0, 1,
    // 1, 2 and t = 1, hi is 3 and lo is 2, the later of the equal keys.
    const std::size_t hi = static_cast<std::size_t>(std::upper_bound(c.times.begin(), c.times.end(), t) - c.times.begin());
    const std::size_t lo = hi - 1;
    const float t0 = c.times[lo], t1 = c.times[hi], dt = t1 - t0;
    const float u = dt > 0 ? (t - t0) / dt : 0.0f;
    switch (c.interpolation) {
        case Interpolation::step: return done(key(c, lo, 0));
        case Interpolation::linear: {
            const V4 a = key(c, lo, 0), b = key(c, hi, 0);
            if (c.property == Property::rotation) return slerp(a, b, u);
            return {a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u, a[2] + (b[2] - a[2]) * u, 0};
        }
        case Interpolation::cubic_spline: {
            // Hermite basis with the tangents scaled by the key interval.
            const V4 p0 = key(c, lo, 1), m0 = key(c, lo, 2), p1 = key(c, hi, 1), m1 = key(c, hi, 0);
            const float u2 = u * u, u3 = u2 * u;
            const float h00 = 2 * u3 - 3 * u2 + 1, h10 = u3 - 2 * u2 + u, h01 = -2 * u3 + 3 * u2, h11 = u3 - u2;
            V4 v{};
            // The basis runs over u from 0 to 1 while tangents are per second, hence the factor
            // dt.
            for (std::size_t i = 0; i < 4; ++i) v[i] = h00 * p0[i] + h10 * dt * m0[i] + h01 * p1[i] + h11 * dt * m1[i];
            return done(v);
        }
    }
    return done(key(c, lo, value_part));
}

}  // namespace engine::animation
