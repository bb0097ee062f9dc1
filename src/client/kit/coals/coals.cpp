/*
 * Paints the ember texture pixel by pixel. embers scatters the lumps, and image passes each pixel
 * centre to shade, which compares the distances to the two nearest lumps: nearly equal distances
 * mean a crack, a small one to a hot lump means a glowing core. Everything derives from fixed
 * seeds, with no outside state.
 */
#include "client/kit/coals/coals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/num.h"

namespace client::kit::coals {

namespace {

constexpr int side = 128;

// The SplitMix64 finaliser, cut to 24 bits: uniform in [0, 1).
float unit(std::uint64_t z) {
    z ^= z >> 30;
    z *= 0xbf58476d1ce4e5b9ULL;
    z ^= z >> 27;
    z *= 0x94d049bb133111ebULL;
    // The top 24 bits fit a float exactly, so the largest result is 16777215 / 16777216 and never
    // rounds up to 1.
    return float(z >> 40) / 16777216.0f;
}

struct Rgb {
    float r, g, b;
};

Rgb lerp(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

constexpr Rgb ash{0.07f, 0.045f, 0.035f};
constexpr Rgb ember_orange{1.0f, 0.42f, 0.08f};
constexpr Rgb hottest{1.0f, 0.82f, 0.45f};

std::uint8_t byte_of(float v) {
    const float scaled = std::max(v, 0.0f) * 255.0f;
    // Capped before the cast, so values above 1 give 255; 0.5 becomes 127.5 and rounds to 128.
    return core::num::sat_cast<std::uint8_t>(std::min(core::num::round_half_away(scaled), 255.0f));
}

}  // namespace

std::vector<Ember> embers() {
    std::vector<Ember> out;
    out.reserve(22);
    for (std::uint64_t i = 0; i < 22; ++i) {
        // Each lump uses z to z + 2, and the stride of 256 keeps the inputs of different lumps
        // apart.
        const std::uint64_t z = i * 256 + 0x9e3779b97f4a7c16ULL;
        const float angle = unit(z) * 6.2831855f;
        // The square root spreads the lumps evenly over the area; a plain uniform radius would
        // crowd them at the middle. The factor 0.92 keeps them off the rim.
        const float distance = std::sqrt(unit(z + 1)) * 0.92f;
        out.push_back({distance * std::cos(angle), distance * std::sin(angle), unit(z + 2)});
    }
    return out;
}

std::array<float, 4> shade(float x, float y, const std::vector<Ember>& embers) {
    // d1 and d2 are the nearest and second nearest distances, h the heat of the nearest. With a
    // single ember d2 stays huge and there is no crack.
    float d1 = std::numeric_limits<float>::max(), d2 = d1, h = 0;
    for (const Ember& e : embers) {
        const float d = std::hypot(x - e.x, y - e.y);
        if (d < d1) {
            d2 = d1;
            d1 = d;
            h = e.heat;
        } else if (d < d2) {
            d2 = d;
        }
    }
    // Lumps with heat up to 0.55 have no core glow; the rest stay below 0.45 x 1.6 = 0.72. The
    // glow fades to nothing 0.25 from the lump's centre.
    const float glow = std::max(h - 0.55f, 0.0f) * 1.6f;
    const float centre = std::max(1.0f - 4.0f * d1, 0.0f);
    const float edge = std::max((d2 - d1) / 0.09f, 0.0f);
    // A difference of 0.045 gives edge 0.5 and seam 0.5, which adds 0.25 once squared; from 0.09
    // on the crack is gone.
    const float seam = edge > 1.0f ? 0.0f : 1.0f - edge;
    const float v = std::min(1.0f, seam * seam + glow * std::min(centre, 1.0f));
    // Both ramps meet at ember_orange when v is 0.7, so no step shows there.
    const Rgb c = v <= 0.7f ? lerp(ash, ember_orange, v / 0.7f) : lerp(ember_orange, hottest, (v - 0.7f) / 0.3f);
    // Opaque up to radius 0.86, half at 0.93 and clear from 1 on, which leaves the square's
    // corners transparent.
    const float alpha = 1.0f - std::clamp((std::sqrt(x * x + y * y) - 0.86f) / 0.14f, 0.0f, 1.0f);
    return {c.r, c.g, c.b, alpha};
}

::render::Image image() {
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::srgb;
    img.sampler.mag = img.sampler.min = ::render::Filter::linear;
    img.sampler.mipmaps = true;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    img.sampler.anisotropy = 1;
    const std::vector<Ember> set = embers();
    std::vector<std::uint8_t> px(std::size_t(side) * side * 4);
    for (int n = 0; n < side * side; ++n) {
        // Samples pixel centres, from -0.9922 to 0.9922. The 64 is half of side and has to change
        // with it.
        const float x = (float(n % side) + 0.5f - 64.0f) / 64.0f;
        const float y = (float(n / side) + 0.5f - 64.0f) / 64.0f;
        const auto c = shade(x, y, set);
        for (int k = 0; k < 4; ++k) px[std::size_t(n) * 4 + k] = byte_of(c[std::size_t(k)]);
    }
    img.levels.push_back(std::move(px));
    return img;
}

}  // namespace client::kit::coals
