/*
 * Converts colour channels between sRGB encoding and linear light, leaving values above 1
 * unclamped.
 */
#include "render/color.h"

#include <cmath>

namespace render {

float srgb_to_linear(float c) {
    // Negated so that NaN gives 0 too, as negatives do.
    if (!(c > 0)) return 0;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float linear_to_srgb(float c) {
    if (!(c > 0)) return 0;
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

Color Color::srgb(float r, float g, float b, float a) {
    return {srgb_to_linear(r), srgb_to_linear(g), srgb_to_linear(b), a};
}

}  // namespace render
