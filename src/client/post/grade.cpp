/*
 * Grades one pixel on the CPU: a vignette, then the baked curves, then a shift of the greens, with
 * neutral settings skipping a stage. The colour is linear between stages; the curves and the
 * greens work on sRGB-encoded values and decode afterwards. texels_of unpacks the lookup image
 * into the table that curve samples, so it has to run before grade_pixel.
 */
#include "client/post/grade.h"

#include <algorithm>
#include <cmath>

namespace client::post::grade {

namespace {

constexpr float samples = 256.0f;
constexpr float bright_from = 0.55f;
constexpr float bright_to = 0.85f;

float saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
float fract(float v) { return v - std::floor(v); }
float mix(float a, float b, float t) { return a + (b - a) * t; }
float smoothstep(float e0, float e1, float x) {
    const float t = saturate((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

}  // namespace

CurveTexels texels_of(const ::render::Image& image) {
    CurveTexels t{};
    if (image.levels.empty()) return t;
    const std::vector<std::uint8_t>& data = image.levels[0];
    // Bounded by the bytes present as well as the width, so a short level is not read past its
    // end; the last texel found then fills the rest of the table.
    const std::size_t n = std::min<std::size_t>(256, std::min<std::size_t>(image.width, data.size() / 4));
    if (n == 0) return t;
    for (std::size_t i = 0; i < 256; ++i) {
        const std::size_t k = std::min(i, n - 1);
        for (std::size_t c = 0; c < 3; ++c) t[i][c] = static_cast<float>(data[4 * k + c]) / 255.0f;
    }
    return t;
}

float encode(float c) { return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f; }
float decode(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

Rgb to_hsv(Rgb c) {
    const float r = c[0], g = c[1], b = c[2];
    const float high = std::max({r, g, b}), low = std::min({r, g, b});
    const float chroma = high - low;
    float hue = 0;
    // A near grey has no usable hue and keeps 0, which also avoids dividing by a tiny chroma.
    if (chroma > 0.00001f) {
        if (high == r)
            hue = (g - b) / chroma;
        else if (high == g)
            hue = (b - r) / chroma + 2;
        else
            hue = (r - g) / chroma + 4;
        // Wraps into one turn: (1, 0, 0.5) gives -0.5 and ends at about 0.917.
        hue = fract(hue / 6 + 1);
    }
    const float sat = high > 0.00001f ? chroma / high : 0.0f;
    return {hue, sat, high};
}

Rgb from_hsv(Rgb hsv) {
    // Offsets that place red, green and blue a third of a turn apart. At hue 1/3 and full
    // saturation, p is 1, 3 and 1, so only green is lit.
    const float k[3] = {1.0f, 2.0f / 3.0f, 1.0f / 3.0f};
    Rgb out{};
    for (std::size_t i = 0; i < 3; ++i) {
        const float p = std::abs(fract(hsv[0] + k[i]) * 6 - 3);
        out[i] = hsv[2] * mix(1, saturate(p - 1), hsv[1]);
    }
    return out;
}

Rgb greened(Rgb c, const Grade& g) {
    const Rgb hsv = to_hsv(c);
    // The shorter way round the hue circle: hues 0.95 and 0.05 are 0.1 apart, not 0.9.
    const float distance = std::abs(fract(hsv[0] - g.greens[0] + 0.5f) - 0.5f);
    // Full at the chosen hue and gone at greens[1] from it; the second factor fades the effect out
    // for bright pixels, down to nothing from 0.85 up.
    const float weight = (1 - smoothstep(0, g.greens[1], distance)) * (1 - smoothstep(bright_from, bright_to, hsv[2]));
    const float h = fract(hsv[0] + g.greens[2] * weight + 1);
    const float s = saturate(hsv[1] * mix(1, g.greens[3], weight));
    return from_hsv({h, s, hsv[2]});
}

float curve(const CurveTexels& t, float value, int channel) {
    // Maps 0 and 1 to the centres of the first and last texels, so x comes out as value times 255:
    // 0.5 lands at 127.5, midway between texels 127 and 128.
    const float u = value * (samples - 1) / samples + 0.5f / samples;
    // Linear filtering between texel centres, clamped at the edges.
    const float x = std::clamp(u * samples - 0.5f, 0.0f, samples - 1);
    const auto i = static_cast<std::size_t>(std::floor(x));
    const std::size_t j = std::min<std::size_t>(i + 1, 255);
    const float f = x - static_cast<float>(i);
    const auto c = static_cast<std::size_t>(channel);
    return mix(t[i][c], t[j][c], f);
}

Rgba grade_pixel(const Grade& g, const CurveTexels& curves, Rgba colour, std::array<float, 2> uv,
                 std::array<float, 2> size) {
    Rgb rgb{colour[0], colour[1], colour[2]};
    if (g.vignette[0] > 0) {
        float rx = std::abs(uv[0] - 0.5f) * g.vignette[0];
        float ry = std::abs(uv[1] - 0.5f) * g.vignette[0];
        // At vignette[3] 0 the shape follows the frame; at 1 the horizontal distance is scaled by
        // the aspect, measuring both axes in units of the height.
        rx *= mix(1, size[0] / size[1], g.vignette[3]);
        rx = std::pow(rx, g.vignette[2]);
        ry = std::pow(ry, g.vignette[2]);
        // Saturated first, since pow of a negative base with a fractional exponent is NaN.
        const float f = std::pow(saturate(1 - (rx * rx + ry * ry)), g.vignette[1]);
        for (float& c : rgb) c *= f;
    }
    if (g.options[0] > 0) {
        for (std::size_t i = 0; i < 3; ++i) {
            // Light above 1 is clipped for the lookup; the mix below keeps part of the original
            // when options[0] is under 1.
            const float e = encode(saturate(rgb[i]));
            const float graded = decode(curve(curves, e, static_cast<int>(i)));
            rgb[i] = mix(rgb[i], graded, g.options[0]);
        }
    }
    // Skipped at a zero hue shift and a saturation factor of 1, which also spares the colour the
    // clipping to 0 ... 1 in here.
    if (g.greens[2] != 0 || g.greens[3] != 1) {
        Rgb e{};
        for (std::size_t i = 0; i < 3; ++i) e[i] = encode(saturate(rgb[i]));
        const Rgb out = greened(e, g);
        for (std::size_t i = 0; i < 3; ++i) rgb[i] = decode(out[i]);
    }
    return {rgb[0], rgb[1], rgb[2], colour[3]};
}

}  // namespace client::post::grade
