/*
 * Turns a point into paving and wear weights, using its distance to diagonals, spokes and a ring.
 * Shapes are measured from the centre-relative point, while noise sampled at the absolute point
 * shifts their edges.
 */
#include "client/battle/glade/glade.h"

#include <cmath>
#include <numbers>

#include "sim/map/land.h"

namespace client::battle::glade {

namespace {

using sim::map::land::fbm;
using sim::map::land::smoothstep;

// a modulo m brought into 0 .. m.
float wrap(float a, float m) {
    // fmod keeps the sign of a, so wrap(−0.25, 1) needs the added m to give 0.75.
    float r = std::fmod(a, m);
    if (r < 0) r += m;
    return r;
}

}  // namespace

float paved_distance(float x, float y) {
    constexpr float quarter = std::numbers::pi_v<float> / 2;
    // Turning by 45 degrees puts the diagonals at multiples of the quarter. The sine of the
    // smaller angle times the radius is the perpendicular distance: (10, 0) gives about 7.07.
    const float a = wrap(std::atan2(y, x) - std::numbers::pi_v<float> / 4, quarter);
    return std::sin(std::fmin(a, quarter - a)) * std::sqrt(x * x + y * y);
}

float spoke_distance(float x, float y) {
    constexpr float eighth = std::numbers::pi_v<float> / 4;
    const float a = wrap(std::atan2(y, x), eighth);
    return std::sin(std::fmin(a, eighth - a)) * std::sqrt(x * x + y * y);
}

float paving(float x, float y, float px, float py) {
    const float r = std::sqrt(x * x + y * y);
    // Returning early keeps noise from fraying the disc's core.
    if (r < 6.0f) return 1.0f;
    const float d = 1.4f * (fbm(0.5f * px, 0.5f * py, 63) - 0.5f);
    const float h = smoothstep(1.1f, 2.1f, paved_distance(x, y) + d);
    const float l = smoothstep(0.7f, 1.6f, std::fabs(r - 13.0f) + d);
    const float inner = smoothstep(6.0f, 7.2f, r + d);
    const float patches = smoothstep(0.4f, 0.55f, fbm(0.21f * px, 0.21f * py, 61));
    const float fade = smoothstep(16.0f, 30.0f, r);
    // Patches and fade thin only the bands and ring, which drop to half strength by 30 m; the disc
    // is joined by maximum, untouched by either.
    return std::fmax(std::fmax(1.0f - h, 1.0f - l) * (0.5f * (1.0f - fade) + 0.5f) * patches, 1.0f - inner);
}

float trodden(float x, float y, float px, float py) {
    const float r = std::sqrt(x * x + y * y);
    const float n = 2.0f * (fbm(0.4f * px, 0.4f * py, 65) - 0.5f);
    // The maximum, not a sum, keeps crossings of spoke and ring within 0.85.
    return 0.85f * std::fmax(1.0f - smoothstep(1.9f, 3.7f, spoke_distance(x, y) + n),
                             1.0f - smoothstep(1.4f, 3.0f, std::fabs(r - 13.0f) + n));
}

}  // namespace client::battle::glade
