/*
 * Converts between hue and colour, and derives a whole Paint from one hue: painted takes the hue
 * with hue_of, then builds tint, shade and back from it with hsv.
 */
#include "client/hud/icon/paint.h"

#include <algorithm>
#include <cmath>

namespace client::hud::icon {

ui::Color hsv(float hue, float saturation, float value) {
    float h = std::fmod(hue, 360.0f);
    if (h < 0) h += 360.0f;
    // For hue 36, saturation 0.7 and value 0.82, c is 0.574, x is 0.344 and m is 0.246, which
    // gives about (0.82, 0.59, 0.25).
    const float c = value * saturation;
    const float x = c * (1 - std::fabs(std::fmod(h / 60.0f, 2.0f) - 1));
    const float m = value - c;
    float r = 0, g = 0, b = 0;
    if (h < 60) r = c, g = x;
    else if (h < 120) r = x, g = c;
    else if (h < 180) g = c, b = x;
    else if (h < 240) g = x, b = c;
    else if (h < 300) r = x, b = c;
    else r = c, b = x;
    return ui::Color::srgb(r + m, g + m, b + m, 1);
}

float hue_of(ui::Color colour) {
    const auto [r, g, b] = colour.to_srgb();
    const float hi = std::max({r, g, b});
    const float lo = std::min({r, g, b});
    const float d = hi - lo;
    // A grey has no spread to divide by; the negated test also catches NaN.
    if (!(d > 0)) return 0;
    float h = 0;
    if (hi == r) h = 60.0f * std::fmod((g - b) / d, 6.0f);
    else if (hi == g) h = 60.0f * ((b - r) / d + 2);
    else h = 60.0f * ((r - g) / d + 4);
    if (h < 0) h += 360.0f;
    // The trip through linear light leaves a few millionths of a degree,
    // which would move a hue of exactly 40 or 75 across the yellow bounds.
    h = std::round(h * 1000.0f) / 1000.0f;
    // Rounding can lift 359.9999 to 360, which has to wrap to 0 to stay in range.
    return h >= 360.0f ? 0.0f : h;
}

Paint Paint::painted(ui::Color colour) {
    float h = hue_of(colour);
    if (h >= 40 && h < 75) h = 36;
    Paint p;
    p.tint = hsv(h, 0.16f, 1.0f);
    p.shade = hsv(h, 0.7f, 0.82f);
    p.back = hsv(h, 0.88f, 0.46f);
    p.glow = 0.55f;
    return p;
}

}  // namespace client::hud::icon
