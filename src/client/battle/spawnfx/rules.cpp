/*
 * Computes the numbers and images behind the portals from arguments alone, with no state kept
 * between calls. The wave's length in ticks gives the phase, the phase and flash give a glyph's
 * target, and glyph_step moves the level towards it. For the rings, shockwave is baked once into a
 * texture's alpha, and pulse then only scales and fades that texture.
 */
#include "client/battle/spawnfx/rules.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::battle::spawnfx {

namespace {

// Eases from 0 at e0 to 1 at e1 with flat ends. The edges must differ, or the division fails.
float smooth(float e0, float e1, float v) {
    const float u = std::clamp((v - e0) / (e1 - e0), 0.0f, 1.0f);
    return u * u * (3.0f - 2.0f * u);
}

std::uint8_t byte(float v) {
    return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(std::clamp(v, 0.0f, 255.0f)));
}

}  // namespace

render::Color Scaled::with_luminance_scaled(float k) const {
    // The factor is applied after the conversion to linear light, since scaling sRGB components
    // would not change the luminance in proportion.
    const render::Color c = render::Color::srgb(srgb.r, srgb.g, srgb.b);
    return render::Color::linear(c.r * k, c.g * k, c.b * k, 1.0f);
}

std::pair<float, float> pulse(float t, float delay) {
    // Rescales the time left after the delay to 0..1, so the delay must be below 1. With t 0.61
    // and delay 0.22, x is 0.5, the scale 4.6 and the opacity about 0.38.
    const float x = std::clamp((t - delay) / (1.0f - delay), 0.0f, 1.0f);
    const float k = 1.0f - x;
    const float scale = (1.0f - k * k * k) * 4.8f + 0.4f;
    // Before its delay k is 1, which would show the ring at full strength, hence the explicit 0.
    const float opacity = t < delay ? 0.0f : std::pow(k, 1.4f);
    return {scale, opacity};
}

float shockwave(float r) {
    // Written as a negation so that NaN also gives 0.
    if (!(r < 1.0f)) return 0.0f;
    const float d = (r - 0.84f) / 0.07f;
    const float g = std::exp(-d * d);
    // A faint glow fills the inside up to the crest at 0.84, and e fades everything out before the
    // edge. At the crest the sum is 1.35, clamped to 1.
    const float f = 0.35f * smooth(0.15f, 0.84f, r) * (1.0f - smooth(0.84f, 0.97f, r));
    const float e = 1.0f - smooth(0.93f, 1.0f, r);
    return std::clamp((f + g) * e, 0.0f, 1.0f);
}

render::Image ring_texture() {
    render::Image img;
    img.width = ring_side;
    img.height = ring_side;
    img.encoding = render::Encoding::srgb;
    std::vector<std::uint8_t> bytes(std::size_t{ring_side} * ring_side * 4);
    const float half = static_cast<float>(ring_side) / 2.0f;
    for (std::uint32_t i = 0; i < ring_side * ring_side; ++i) {
        // The half texel measures from texel centres, which keeps the ring symmetric.
        const float row = static_cast<float>(i / ring_side) + 0.5f - half;
        const float col = static_cast<float>(i % ring_side) + 0.5f - half;
        const float r = std::sqrt(row * row + col * col) / half;
        std::uint8_t* px = &bytes[std::size_t{i} * 4];
        px[0] = px[1] = px[2] = 255;
        px[3] = r >= 1.0f ? 0 : byte(shockwave(r) * 255.0f);
    }
    img.levels = {std::move(bytes)};
    return img;
}

std::vector<render::Image> cut_glyphs(const render::Image& sheet) {
    std::vector<render::Image> out;
    const std::uint32_t s = sheet.width / 3;
    if (s == 0 || sheet.levels.empty()) return out;
    const std::vector<std::uint8_t>& px = sheet.levels[0];
    const std::size_t w = sheet.width;
    for (std::uint32_t cell = 0; cell < 6; ++cell) {
        const std::size_t c = cell % 3, r = cell / 3;
        // Index of the cell's last byte, at four bytes per texel. For a sheet 6 wide, s is 2 and
        // the sixth cell ends at byte 95, so 96 bytes are needed.
        const std::size_t last = ((r * s + s - 1) * w + c * s + s - 1) * 4 + 3;
        if (last >= px.size()) continue;
        render::Image g;
        g.width = s;
        g.height = s;
        g.encoding = render::Encoding::srgb;
        std::vector<std::uint8_t> bytes(std::size_t{s} * s * 4);
        for (std::size_t y = 0; y < s; ++y)
            for (std::size_t x = 0; x < s; ++x) {
                const std::uint8_t* src = &px[((r * s + y) * w + c * s + x) * 4];
                const float m = static_cast<float>(std::max({src[0], src[1], src[2]}));
                // The exponent below 1 lifts the mid tones: 64 becomes 84, while 0 and 255 stay.
                const std::uint8_t v = byte(255.0f * std::pow(m / 255.0f, 0.8f));
                std::uint8_t* dst = &bytes[(y * s + x) * 4];
                // Brightness also becomes alpha, so black background turns transparent; the
                // sheet's own alpha is ignored.
                dst[0] = dst[1] = dst[2] = dst[3] = v;
            }
        g.levels = {std::move(bytes)};
        out.push_back(std::move(g));
    }
    return out;
}

std::uint64_t wave_ticks(std::uint32_t tick_rate, float interval_s) {
    const double ticks = std::ceil(static_cast<double>(tick_rate) * std::max<double>(interval_s, 0.0));
    // The minimum of 1 keeps wave_phase from dividing by zero.
    return std::max<std::uint64_t>(core::num::sat_cast<std::uint64_t>(ticks), 1);
}

float wave_phase(double render_tick, std::uint64_t w) {
    const double cycle = static_cast<double>(w);
    double rem = std::fmod(render_tick, cycle);
    // fmod keeps the sign of the tick: with w 50, tick -10 becomes 40 and gives 0.8.
    if (rem < 0) rem += cycle;
    return std::clamp(static_cast<float>(rem / cycle), 0.0f, 1.0f);
}

float glyph_target(float o, bool fits, float phase, std::size_t index) {
    if (o > 0) return 3.38f * o + rest_level;
    // Glyph 0 lights at once and glyph 3 at half the cycle.
    if (fits && phase >= static_cast<float>(index) / 6.0f) return 1.6f;
    return rest_level;
}

float glyph_step(float level, float target, float dt) {
    const float most = 5.0f * dt;
    // The clamp needs dt of at least 0. A level within reach lands on its target instead of
    // swinging round it.
    return level + std::clamp(target - level, -most, most);
}

float quantised(float opacity) { return core::num::round_half_away(opacity / 0.04f) * 0.04f; }

}  // namespace client::battle::spawnfx
