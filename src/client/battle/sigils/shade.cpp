/*
 * Computes the colour of one point of a sigil. It unpacks the animation word, turns uv into polar
 * coordinates on a disc scaled by the grow field, adds up the strokes of the figure as a single
 * ink value, and derives colour and opacity from the ink and the mode. The bit layout and the
 * order of the vectors must match what tag and pattern produce.
 */
#include "client/battle/sigils/shade.h"

#include <algorithm>
#include <cmath>

namespace client::battle::sigils {

namespace {

constexpr float tau = 6.2831853f;
// Must equal the step count tag packs with, so that a full field reads back as exactly 1.
constexpr float scale = 1023.0f;

float smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Full ink within half the width of `at`, easing to none at the full width: at 0.96 with width
// 0.03 it is solid from 0.945 to 0.975.
float line(float v, float at, float width) { return 1.0f - smooth(width * 0.5f, width, std::fabs(v - at)); }

// Folds the angle into one sector and measures the distance from its middle, 0 at a tip and 1 at a
// valley. With 5 points and inner 0.5 the tips lie at 0.78 and the valleys at 0.39.
float star(float theta, float r, float points, float inner) {
    const float sector = tau / points;
    const float local =
        std::fabs(remainder_of(remainder_of(theta, sector) + sector, sector) - sector / 2.0f) / (sector / 2.0f);
    const float edge = 1.0f + (inner - 1.0f) * local;
    return line(r, 0.78f * edge, 0.02f);
}

float mixf(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

// The result takes the sign of x: -1 by 3 gives -1, not 2. Callers that need a positive angle add
// y and take the remainder again.
float remainder_of(float x, float y) { return x - y * std::trunc(x / y); }

std::optional<Vec4f> shade(float u, float v, std::uint32_t tag, float time, const Look& look) {
    const float share = static_cast<float>(tag & 0x3FFu) / scale;
    const std::uint32_t mode = (tag >> 10) & 3u;
    const float fade = static_cast<float>((tag >> 12) & 0x3FFu) / scale;
    const float grow = static_cast<float>((tag >> 22) & 0x3FFu) / scale;

    // Dividing by grow shrinks the disc within its square: at 0.6 it reaches 0.6 of the half
    // width. The floor of 0.05 prevents a division by zero.
    const float px = (u - 0.5f) * 2.0f / std::max(grow, 0.05f);
    const float py = (v - 0.5f) * 2.0f / std::max(grow, 0.05f);
    const float r = std::sqrt(px * px + py * py);
    if (r > 1.0f) return std::nullopt;

    const float spin = look.detail[3];
    const float theta = std::atan2(py, px) + time * spin;
    const float rings = look.shape[0], spokes = look.shape[1], petals = look.shape[2], twist = look.shape[3];
    const float points = look.detail[0], runes = look.detail[1], inner = look.detail[2];

    float ink = line(r, 0.96f, 0.03f) + 0.8f * line(r, 0.9f, 0.012f);
    // Spaces the inner rings evenly inside the rim at 0.9: two rings lie at 0.3 and 0.6. At most
    // four are drawn.
    for (int k = 1; k <= 4; ++k)
        if (static_cast<float>(k) <= rings) ink += 0.7f * line(r, 0.9f * static_cast<float>(k) / (rings + 1.0f), 0.012f);
    if (spokes > 0.5f) {
        const float arm = theta + twist * r;
        // The absolute sine of half the multiplied angle has one zero per spoke, so 6 spokes use
        // sin(3 arm). Taking the absolute value also keeps odd counts seamless where the angle
        // wraps.
        const float s = std::fabs(std::sin(arm * spokes * 0.5f));
        ink += (1.0f - smooth(0.0f, 0.05f + 0.04f * r, s)) * smooth(0.18f, 0.3f, r) * (1.0f - smooth(0.86f, 0.9f, r)) *
               0.6f;
    }
    if (petals > 0.5f) {
        const float b = 0.32f + 0.46f * std::fabs(std::cos(theta * petals * 0.5f));
        ink += 0.9f * line(r, b, 0.018f) + 0.5f * line(r, 0.62f * b, 0.012f);
    }
    if (points > 2.5f) ink += 0.9f * star(theta, r, points, inner);
    if (runes > 0.5f) {
        const float cell = tau / runes;
        const float local = remainder_of(remainder_of(theta, cell) + cell, cell) - cell / 2.0f;
        const float tick = (1.0f - smooth(0.0f, 0.035f, std::fabs(local))) * line(r, 0.93f, 0.05f);
        // Multiplying the angle by the radius 0.82 makes it a length along the circle, so the dot
        // comes out round.
        const float lx = local * 0.82f, ly = r - 0.82f;
        const float dot = 1.0f - smooth(0.012f, 0.022f, std::sqrt(lx * lx + ly * ly));
        ink += 0.8f * tick + dot;
    }
    ink += 0.8f * (1.0f - smooth(0.03f, 0.06f, r));
    ink = std::clamp(ink, 0.0f, 1.0f);

    std::array<float, 3> colour{look.colour[0], look.colour[1], look.colour[2]};
    float alpha = (0.75f * ink + 0.08f + 0.1f * smooth(0.7f, 1.0f, r)) * look.colour[3];
    if (mode == 1) {
        // The angle starts at the v = 0 edge and grows towards u = 1, so a share of 0.25 lights
        // the quarter between them. This mode draws in greys and ignores the look's colour.
        const float a = std::atan2(px, -py) + tau;
        const float turn = a / tau;
        const float sweep = turn - std::floor(turn);
        const float charged = sweep <= share ? 1.0f : 0.0f;
        const std::array<float, 3> grey{0.62f, 0.64f, 0.66f};
        for (int i = 0; i < 3; ++i) colour[i] = mixf(0.45f * grey[i], grey[i], charged);
        alpha *= mixf(0.55f, 1.0f, charged);
    } else if (mode == 0) {
        // The ready sigil is green whatever its look, and its opacity pulses between 0.7 and 1
        // times. Modes 2 and 3 take neither branch and keep the look's colour.
        colour = {0.35f, 0.95f, 0.45f};
        alpha *= 0.85f + 0.15f * std::sin(3.0f * time);
    }
    // Ink up to doubles the colour, so components may exceed 1; only alpha is clamped.
    return Vec4f{colour[0] * (1.0f + ink), colour[1] * (1.0f + ink), colour[2] * (1.0f + ink),
                 std::clamp(alpha * fade, 0.0f, 1.0f)};
}

}  // namespace client::battle::sigils
