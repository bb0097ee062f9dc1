// The colour grade step: the look's curves through a 256 x 1 lookup image,
// the greens pulled round the hue circle and the vignette, over a camera's
// picture after tone mapping.
#pragma once

#include <array>

#include "engine/engine.h"
#include "render/image.h"

namespace client::post::grade {

// vignette: (strength, smoothness, roundness, unused);
// options: (1 when the curves apply, else 0; unused...);
// greens: (centre, width, shift as fractions of the hue circle, saturation).
struct Grade {
    std::array<float, 4> vignette{0, 0, 1, 0};
    std::array<float, 4> options{0, 0, 0, 0};
    std::array<float, 4> greens{100.0f / 360, 50.0f / 360, 0, 1};
    friend bool operator==(const Grade&, const Grade&) = default;
};

// The curve lookup image the step samples.
struct GradeCurves {
    engine::Handle<::render::Image> image;
    friend bool operator==(const GradeCurves&, const GradeCurves&) = default;
};

// The step's per-pixel maths on the CPU, line for line as grade.mat has
// it; the tests pin the material's behaviour through it.
using Rgba = std::array<float, 4>;
using Rgb = std::array<float, 3>;

// The curve lookup image's texels (0 ... 1), sampled linearly with the
// edges clamped, as the step's sampler reads it.
using CurveTexels = std::array<Rgb, 256>;
CurveTexels texels_of(const ::render::Image& curve_image);

float encode(float linear);
float decode(float encoded);
Rgb to_hsv(Rgb c);
Rgb from_hsv(Rgb hsv);
Rgb greened(Rgb encoded, const Grade& g);
float curve(const CurveTexels& t, float value, int channel);

// One pixel of a picture `size` pixels big at uv (0 ... 1).
Rgba grade_pixel(const Grade& g, const CurveTexels& curves, Rgba colour, std::array<float, 2> uv,
                 std::array<float, 2> size);

}  // namespace client::post::grade
