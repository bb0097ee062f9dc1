/*
 * Computes renderer settings from a look without touching the world; the only side effect is the
 * curve image that finish adds to the store. finish_of is the common root of the bloom: finish and
 * camera_effects both call it, so the same look gives both the same values. The remaining
 * functions each fill one renderer component, mixing values from the look with constants fixed for
 * the demo.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "client/kit/demo/dressing.h"
#include "client/kit/demo/plan.h"

namespace client::kit::demo {

namespace {

::render::Color srgb(const Colour& c) { return ::render::Color::srgb(c[0], c[1], c[2], 1); }

}  // namespace

// The renderer's tone step has the fitted ACES curve, Reinhard on the
// luminance, a hue-keeping neutral curve and none at all; the operators it
// lacks take the one nearest in shape.
ToneChoice renderer_tone(Tonemap t) {
    using R = ::render::Tonemapper;
    // With no default label, a compiler can warn when an operator is added without a case. The
    // return after the switch covers values outside the enumerators.
    switch (t) {
        case Tonemap::none: return {R::none, false, "none"};
        case Tonemap::reinhard: return {R::reinhard, false, "reinhard"};
        case Tonemap::reinhard_rgb: return {R::reinhard, true, "reinhard"};
        case Tonemap::aces: return {R::aces_fitted, false, "aces"};
        // Both are filmic S-curves that roll highlights off towards white.
        case Tonemap::agx: return {R::aces_fitted, true, "aces"};
        case Tonemap::blender: return {R::aces_fitted, true, "aces"};
        // Both are gentle curves that keep hues.
        case Tonemap::boring: return {R::tony_mcmapface, true, "neutral"};
        case Tonemap::tony: return {R::tony_mcmapface, true, "neutral"};
    }
    return {R::none, false, "none"};
}

post::curves::Curves grade_curves(const DemoLook& look) { return look.curves.curves(); }

Finish finish_of(const DemoLook& look) {
    Finish f;
    f.curves = grade_curves(look);
    // The look holds factors, scaled here: the default pair 0.412 and 0.16 becomes 1.236 and 0.8.
    f.grade.vignette = {look.vignette[0] * 3, look.vignette[1] * 5, 1, 0};
    // The first option is 0 when the curves change nothing and 1 otherwise.
    f.grade.options = {f.curves.is_identity() ? 0.0f : 1.0f, 0, 0, 0};
    // Angles go in as fractions of a full turn: 100 degrees is about 0.278, and a green_shift of
    // 90 would be 0.25.
    f.grade.greens = {100.0f / 360, 50.0f / 360, look.green_shift / 360, 1};
    ::render::Bloom& b = f.bloom;
    b.intensity = look.bloom;
    b.low_frequency_boost = 0.7f;
    b.low_frequency_curvature = 0.95f;
    b.high_pass_frequency = 1.0f;
    b.max_mip_dimension = 512;
    b.scale_x = b.scale_y = 1;
    // Both branches set the same three settings, so the outcome never depends on the defaults of
    // Bloom. A threshold of 1.1 gives additive bloom with a soft threshold; 0 turns both off.
    if (look.bloom_threshold > 0) {
        b.threshold = look.bloom_threshold;
        b.threshold_softness = 0.5f;
        b.additive = true;
    } else {
        b.threshold = 0;
        b.threshold_softness = 0;
        b.additive = false;
    }
    f.occlusion.strength = {look.occlusion, 0, 0, 0};
    return f;
}

// Each call bakes and adds a new image, even for a look seen before, so callers that need only the
// settings use finish_of.
PostBundle finish(const DemoLook& look, engine::Assets<::render::Image>& images) {
    const Finish f = finish_of(look);
    return {f.bloom, f.grade, post::grade::GradeCurves{images.add(f.curves.image())}, f.occlusion};
}

::render::ColorGrading grading(const DemoLook& look) {
    ::render::ColorGrading g;
    g.exposure = look.exposure;
    g.temperature = look.temperature;
    g.tint = look.tint;
    g.hue = look.hue;
    g.post_saturation = look.saturation;
    g.midtones_start = 0.2f;
    g.midtones_end = 0.7f;
    // The values are positional: saturation, contrast, gamma, gain, lift. The look's contrast goes
    // to shadows and midtones, while highlights keep 1.
    g.shadows = {look.shadow_saturation, look.contrast, 1, 1, look.shadow_lift};
    g.midtones = {1, look.contrast, look.midtone_gamma, 1, 0};
    g.highlights = {look.highlight_saturation, 1, 1, look.highlight_gain, 0};
    return g;
}

::render::DistanceFog fog(const DemoLook& look) {
    ::render::DistanceFog f;
    f.color = srgb(look.fog);
    // No glow of the sun through the fog.
    f.directional = ::render::Color::linear(0, 0, 0, 0);
    f.directional_exponent = 8;
    f.start = look.fog_start;
    f.end = look.fog_end;
    return f;
}

std::optional<::render::DepthOfField> depth_of_field(const DemoLook& look) {
    // Written as a negated comparison so that a NaN softness also means no depth of field.
    if (!(look.softness > 0)) return std::nullopt;
    constexpr float sensor = 0.01866f, focus = 2.75f;
    // Focal length from the field of view: half the sensor height over the tangent of half the
    // angle, 0.00933 / 0.4663, about 0.02 m.
    const float f = 0.5f * sensor / std::tan(fov_y / 2);
    ::render::DepthOfField d;
    d.focal_distance = focus;
    d.sensor_height = sensor;
    d.max_circle_of_confusion = 64;
    // The f-number is chosen by the blur at infinity, so depth is left uncapped.
    d.max_depth = std::numeric_limits<float>::infinity();
    // A point at infinity blurs to f * f / (N * (focus - f)) on the sensor; setting that equal to
    // softness / 1080 of the sensor height and solving for N gives this line. The default softness
    // of 3 yields about f/2.8, and doubling it halves the number. The floor of 0.01 keeps the
    // divisor positive should focus ever come close to f.
    d.aperture = f * f / (std::max(focus - f, 0.01f) * sensor * look.softness / 1080.0f);
    return d;
}

::render::CameraEffects camera_effects(const DemoLook& look) {
    ::render::CameraEffects fx;
    fx.hdr = true;
    fx.tonemapper = renderer_tone(tonemapping(look.tonemapping)).tonemapper;
    fx.grading = grading(look);
    fx.multisample = 0;
    // The renderer draws its anti-aliasing presets as FXAA; "high" is the
    // one with the finer edge thresholds.
    fx.smaa = ::render::SmaaPreset::high;
    // Its finest ambient occlusion.
    fx.ambient_occlusion = ::render::AmbientOcclusion{::render::AmbientOcclusionLevel::medium, 0.25f};
    fx.fog = fog(look);
    fx.bloom = finish_of(look).bloom;
    fx.depth_of_field = depth_of_field(look);
    return fx;
}

::render::DirectionalLight sun_light(const DemoLook& look) { return {srgb(look.sun_colour), look.sun_lux, true}; }

::render::SunShadows sun_shadows(const DemoLook& look) {
    ::render::SunShadows s;
    // Only the two biases come from the look; the cascades and their range from 0.1 to 140 are the
    // same for every look.
    s.depth_bias = look.shadow_bias[0];
    s.normal_bias = look.shadow_bias[1];
    s.cascades = 4;
    s.near = 0.1f;
    s.far = 140;
    s.first_split = 20;
    s.overlap = 0.2f;
    return s;
}

// The direction has unit length and points downwards, which puts the sun about 41 degrees above
// the horizon. The up vector must not be parallel to it, or the roll would be undefined.
engine::Quat sun_rotation() { return look_along({-0.13857338f, -0.6573484f, -0.7407366f}, {0, 1, 0}); }

}  // namespace client::kit::demo
