/*
 * Converts colours between sRGB, linear RGB and Oklab, and turns style values for corners and
 * gradients into plain numbers. A gradient is handled in three steps: the line length through the
 * box, then stop positions as fractions of that length, then a colour for a given fraction.
 * Sampling relies on what the stop step prepared, above all on hints kept strictly between 0 and
 * 1.
 */
#include "ui/decoration.h"

#include <cmath>

namespace ui {

float srgb_to_linear(float c) {
    // The straight part near black also takes negative input, where a fractional power could give
    // NaN. On the curved part, 0.5 becomes about 0.214.
    if (c <= 0.04045f) return c / 12.92f;
    return std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
    if (c <= 0.0031308f) return c * 12.92f;
    return 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Alpha is coverage, not light, so it passes through unconverted.
Color Color::srgb(float r, float g, float b, float a) {
    return {srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
}

std::array<float, 3> Color::to_srgb() const { return {linear_to_srgb(r), linear_to_srgb(g), linear_to_srgb(b)}; }

namespace {

float resolve_corner(Val v, float shorter, float scale) {
    float px = 0;
    // Only logical pixels are scaled; a percentage refers to the side, which is already physical.
    // Other kinds stay at 0.
    if (v.kind == Val::Kind::px) px = v.value * scale;
    else if (v.kind == Val::Kind::percent) px = v.value / 100.0f * shorter;
    if (!(px > 0)) return 0;  // negative and NaN give square corners
    // Even a radius that overflowed to infinity ends at half the shorter side, so a 200 by 100 box
    // gets at most 50.
    return std::min(px, shorter * 0.5f);
}

struct Lab {
    float l, a, b;
};

Lab to_oklab(const Color& c) {
    float l = 0.4122214708f * c.r + 0.5363325363f * c.g + 0.0514459929f * c.b;
    float m = 0.2119034982f * c.r + 0.6806995451f * c.g + 0.1073969566f * c.b;
    float s = 0.0883024619f * c.r + 0.2817188376f * c.g + 0.6299787005f * c.b;
    // The cube root accepts negative values, so out-of-range colours do not turn into NaN.
    l = std::cbrt(l), m = std::cbrt(m), s = std::cbrt(s);
    return {0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
            1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
            0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Undoes the steps of the other direction in reverse, cubing where that took roots. Channels are
// not clamped and may leave 0 to 1.
Color from_oklab(Lab v, float alpha) {
    float l = v.l + 0.3963377774f * v.a + 0.2158037573f * v.b;
    float m = v.l - 0.1055613458f * v.a - 0.0638541728f * v.b;
    float s = v.l - 0.0894841775f * v.a - 1.2914855480f * v.b;
    l = l * l * l, m = m * m * m, s = s * s * s;
    return {4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s,
            -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s,
            -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s, alpha};
}

Color mix(const Color& a, const Color& b, float t, GradientSpace space) {
    // Alpha is blended linearly in both spaces, and the colour channels are not weighted by it.
    float alpha = a.a + (b.a - a.a) * t;
    if (space == GradientSpace::oklab) {
        Lab x = to_oklab(a), y = to_oklab(b);
        return from_oklab({x.l + (y.l - x.l) * t, x.a + (y.a - x.a) * t, x.b + (y.b - x.b) * t}, alpha);
    }
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, alpha};
}

}  // namespace

Corners resolve_radius(const BorderRadius& r, Vec2 size, float scale) {
    // A negative size counts as 0, which makes all corners square.
    float shorter = std::max(0.0f, std::min(size.x, size.y));
    return {resolve_corner(r.top_left, shorter, scale), resolve_corner(r.top_right, shorter, scale),
            resolve_corner(r.bottom_right, shorter, scale), resolve_corner(r.bottom_left, shorter, scale)};
}

float gradient_line_length(float angle, Vec2 size) {
    // A box of 200 by 100 gives 100 at angle 0 and 200 at a quarter turn; absolute values make the
    // direction irrelevant.
    return std::fabs(size.x * std::sin(angle)) + std::fabs(size.y * std::cos(angle));
}

std::vector<ResolvedStop> resolve_stops(const std::vector<ColorStop>& stops, float line_length, float scale) {
    if (stops.size() < 2 || stops.size() > 4) return {};
    std::vector<ResolvedStop> out(stops.size());
    std::vector<bool> known(stops.size(), false);
    for (std::size_t i = 0; i < stops.size(); ++i) {
        out[i].color = stops[i].color;
        // At 0 or 1 the logarithm taken while sampling would be infinite or zero, so the hint is
        // held inside those ends.
        out[i].hint = std::isfinite(stops[i].hint) ? std::clamp(stops[i].hint, 0.001f, 0.999f) : 0.5f;
        const Val& p = stops[i].position;
        if (p.kind == Val::Kind::percent) out[i].position = p.value / 100.0f, known[i] = true;
        else if (p.kind == Val::Kind::px && line_length > 0) out[i].position = p.value * scale / line_length, known[i] = true;
        // A position that is not finite is treated like an automatic one, as is a pixel position
        // on a line without length.
        if (!std::isfinite(out[i].position)) out[i].position = 0, known[i] = false;
    }
    if (!known.front()) out.front().position = 0, known.front() = true;
    // With both ends known, every gap has a known neighbour on each side, so the search below
    // cannot run past the end.
    if (!known.back()) out.back().position = 1, known.back() = true;
    // A stop never lies before the one ahead of it.
    for (std::size_t i = 1; i < out.size(); ++i)
        if (known[i]) out[i].position = std::max(out[i].position, out[i - 1].position);
    // Spreads each run of unknown stops evenly: between 0 and 0.9, two of them land at 0.3 and
    // 0.6.
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (known[i]) continue;
        std::size_t j = i;
        while (!known[j]) ++j;
        float from = out[i - 1].position, to = out[j].position;
        for (std::size_t k = i; k < j; ++k) {
            out[k].position = from + (to - from) * float(k - i + 1) / float(j - i + 1);
            known[k] = true;
        }
    }
    return out;
}

Color sample_gradient(const std::vector<ResolvedStop>& stops, float t, GradientSpace space) {
    if (stops.empty()) return Color::none();
    if (t <= stops.front().position) return stops.front().color;
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        const auto& a = stops[i];
        const auto& b = stops[i + 1];
        if (t > b.position) continue;
        float span = b.position - a.position;
        // Avoids dividing by a span of zero.
        if (span <= 0) return b.color;
        float u = (t - a.position) / span;
        // The hint moves the half-way point; the curve is the CSS one.
        float k = std::log(0.5f) / std::log(a.hint);
        // The exponent is chosen so that the hint maps to one half: for a hint of 0.25 it is 0.5,
        // and 0.25 to that power is 0.5.
        return mix(a.color, b.color, std::pow(u, k), space);
    }
    return stops.back().color;
}

}  // namespace ui
