// A 3D camera's picture effects and a sun's shadow settings, as the client
// dresses them from its look. Each effect is present or absent as a whole;
// the values are the look's, in its units. The views turn what Filament can
// show into its settings (SMAA and multisampling become FXAA there: the
// scene picture keeps a readable depth, and Filament has no SMAA).
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>

#include "render/color.h"

namespace render {

// none: the light clipped to 1 as it is; reinhard: x / (1 + x) on the
// luminance, hues kept.
enum class Tonemapper { aces_fitted, tony_mcmapface, none, reinhard };

struct GradeRange {
    float saturation = 1, contrast = 1, gamma = 1, gain = 1, lift = 0;
    friend bool operator==(const GradeRange&, const GradeRange&) = default;
};

// Exposure in stops; temperature and tint as white-balance shifts.
struct ColorGrading {
    float exposure = 0, temperature = 0, tint = 0, hue = 0, post_saturation = 1;
    float midtones_start = 0.2f, midtones_end = 0.7f;
    GradeRange shadows, midtones, highlights;
    friend bool operator==(const ColorGrading&, const ColorGrading&) = default;
};

// Linear fog from start to end metres; the sun's colour (alpha its share)
// scattered towards the camera with that exponent.
struct DistanceFog {
    Color color;
    Color directional;
    float directional_exponent = 24;
    float start = 0, end = 0;
    friend bool operator==(const DistanceFog&, const DistanceFog&) = default;
};

struct Bloom {
    float intensity = 0;
    float low_frequency_boost = 0.7f, low_frequency_curvature = 0.95f, high_pass_frequency = 1.0f;
    std::uint32_t max_mip_dimension = 512;
    float scale_x = 1, scale_y = 1;
    float threshold = 0, threshold_softness = 0;
    bool additive = false;  // else energy-conserving
    friend bool operator==(const Bloom&, const Bloom&) = default;
};

enum class SmaaPreset { high, ultra };
enum class AmbientOcclusionLevel { low, medium };

struct AmbientOcclusion {
    AmbientOcclusionLevel level = AmbientOcclusionLevel::low;
    float object_thickness = 0.25f;
    friend bool operator==(const AmbientOcclusion&, const AmbientOcclusion&) = default;
};

// Gaussian depth of field of a thin lens.
struct DepthOfField {
    float focal_distance = 2.75f;  // metres
    float sensor_height = 0.01866f;
    float aperture = 1;  // f-number
    float max_circle_of_confusion = 64;  // pixels
    float max_depth = std::numeric_limits<float>::infinity();
    friend bool operator==(const DepthOfField&, const DepthOfField&) = default;
};

struct Sharpening {
    float strength = 0;
    bool denoise = false;
    friend bool operator==(const Sharpening&, const Sharpening&) = default;
};

// A camera component; a camera without it draws plainly.
struct CameraEffects {
    bool hdr = false;
    Tonemapper tonemapper = Tonemapper::tony_mcmapface;
    ColorGrading grading;
    std::uint32_t multisample = 0;  // samples; 0 off
    std::optional<DistanceFog> fog;
    std::optional<Bloom> bloom;
    std::optional<SmaaPreset> smaa;
    std::optional<AmbientOcclusion> ambient_occlusion;
    std::optional<DepthOfField> depth_of_field;
    std::optional<Sharpening> sharpening;
    friend bool operator==(const CameraEffects&, const CameraEffects&) = default;
};

// A directional light's shadow settings (a component beside it).
struct SunShadows {
    float depth_bias = 0.008f, normal_bias = 0.6f;
    std::uint32_t cascades = 3;
    float near = 0.1f, far = 130;
    float first_split = 28;
    float overlap = 0.2f;
    friend bool operator==(const SunShadows&, const SunShadows&) = default;
};

// How the renderer realises these settings (Filament 1.9).
//
// A camera's own view draws with post-processing off, so that its picture
// keeps light above 1 and a readable depth for the steps after it: there
// it applies the fog (Filament's, from the start with a density that
// reaches 95 % at the end, no height falloff, the sun's in-scattering).
// Filament's ambient occlusion is left off (unfiltered without
// post-processing, it darkens open ground in bands). Bloom and FXAA are a
// full-screen pass's (see quad_pass.h); tone, grading, depth of field and
// the rest are the client's own steps; the sample count is not drawn (a
// readable depth rules multisampling out).

// A full-screen pass with post-processing on (its bloom) writes its light
// divided by this and encoded as sRGB, into any target: Filament ends its
// post-processing by encoding for display, which clips at 1, so the light
// is scaled into range first. The step that reads such a picture decodes
// it and multiplies by this again; light above it is clipped.
inline constexpr float pass_light_range = 4;

// The fog density at which the opacity reaches 95 % `end - start` metres
// beyond the start (1 - e^(-d x) = 0.95); 0 for an empty range.
float fog_density(float start, float end);

// The far bounds of the shadow cascades in metres: the first at
// `first_split`, the others spaced geometrically up to `far`, the last at
// `far` (one cascade: just `far`).
std::array<float, 4> cascade_bounds(const SunShadows& s);

// The shadow biases in Filament's units: the depth bias in metres (0.008
// is its 1 mm default) and the normal bias as its scale of the sampling
// error (0.6 is its 1.0 default).
float filament_constant_bias(float depth_bias);
float filament_normal_bias(float normal_bias);

}  // namespace render
