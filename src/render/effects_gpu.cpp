// The picture effects on Filament's views and lights.
#include "render/effects.h"
#include "render/gpu.h"

#include <filament/LightManager.h>

#include <algorithm>
#include <cmath>

namespace render {

void write_scene_effects(filament::View& v, const CameraEffects* fx) {
    filament::View::FogOptions fog;
    if (fx && fx->fog && fx->fog->end > fx->fog->start) {
        const DistanceFog& f = *fx->fog;
        fog.enabled = true;
        fog.distance = std::max(f.start, 0.0f);
        fog.density = fog_density(f.start, f.end);
        fog.heightFalloff = 0;
        fog.maximumOpacity = 1;
        fog.color = {f.color.r, f.color.g, f.color.b};
        fog.inScatteringStart = fog.distance;
        fog.inScatteringSize = f.directional.a > 0 ? f.directional_exponent : -1.0f;
    }
    v.setFogOptions(fog);
    // Filament's ambient occlusion stays off: without post-processing it
    // is not filtered and darkens open ground in bands (the post chain's
    // occlusion step stands for it).
}

void write_pass_effects(RenderState& rs, gpu::Pass& p, const CameraEffects* fx) {
    const bool same = p.effects_written && (fx ? p.effects && *p.effects == *fx : !p.effects);
    if (same) return;
    filament::View* v = p.view.get();
    p.effects_written = true;
    p.effects = fx ? std::optional<CameraEffects>(*fx) : std::nullopt;
    if (!fx) {
        v->setPostProcessingEnabled(false);
        v->setBlendMode(filament::View::BlendMode::TRANSLUCENT);
        return;
    }
    v->setPostProcessingEnabled(true);
    // The pass's picture replaces the target's.
    v->setBlendMode(filament::View::BlendMode::OPAQUE);
    v->setDithering(filament::View::Dithering::NONE);
    // Post-processing on also grades the colour (by default with a tone
    // curve) and, into a half-float target, encodes it as sRGB, clipped at
    // 1: a bloom pass gets no curve and its light scaled into that range
    // (see pass_light_range). One that anti-aliases keeps Filament's own
    // grading, with which its FXAA was measured.
    const bool fxaa = fx->smaa || fx->multisample > 1;
    if (!fxaa && !rs.pass_grading) {
        const float k = 1.0f / pass_light_range;
        rs.pass_grading = {rs.engine, filament::ColorGrading::Builder()
                                          .quality(filament::ColorGrading::QualityLevel::ULTRA)
                                          .toneMapping(filament::ColorGrading::ToneMapping::LINEAR)
                                          .channelMixer({k, 0, 0}, {0, k, 0}, {0, 0, k})
                                          .build(*rs.engine)};
    }
    v->setColorGrading(fxaa ? nullptr : rs.pass_grading.get());
    v->setAntiAliasing(fxaa ? filament::View::AntiAliasing::FXAA : filament::View::AntiAliasing::NONE);
    v->setSampleCount(1);
    filament::View::BloomOptions bloom;
    if (fx->bloom && fx->bloom->intensity > 0) {
        const Bloom& b = *fx->bloom;
        bloom.enabled = true;
        bloom.strength = std::clamp(b.intensity, 0.0f, 1.0f);
        bloom.threshold = b.threshold > 0;
        bloom.blendMode = b.additive ? filament::View::BloomOptions::BlendMode::ADD
                                     : filament::View::BloomOptions::BlendMode::INTERPOLATE;
        // Halved from the largest level down to about 2 texels.
        const std::uint32_t top = std::clamp<std::uint32_t>(b.max_mip_dimension, 16, 4096);
        bloom.resolution = top;
        bloom.levels = static_cast<std::uint8_t>(std::clamp(static_cast<int>(std::log2(static_cast<float>(top))) - 1, 3, 12));
    }
    v->setBloomOptions(bloom);
    // The look's vignette is the grade step's.
    v->setVignetteOptions({});
}

void write_sun_shadows(RenderState& rs, gpu::Light& l, float camera_far) {
    auto& lm = rs.engine->getLightManager();
    auto li = lm.getInstance(l.fe.get());
    if (!li.isValid()) return;
    filament::LightManager::ShadowOptions o;
    if (l.shadows) {
        const SunShadows& s = *l.shadows;
        const std::array<float, 4> bounds = cascade_bounds(s);
        const std::uint32_t n = std::clamp<std::uint32_t>(s.cascades, 1, 4);
        o.shadowCascades = static_cast<std::uint8_t>(n);
        // A shadow far distance of its own leaves Filament 1.9 drawing no
        // shadow at all here: the far bound is a hint of where shadows
        // matter, and the splits are fractions of the camera's depth range.
        o.shadowFarHint = s.far;
        const float range = camera_far > 0 ? camera_far : s.far;
        for (std::uint32_t i = 0; i + 1 < n; ++i) o.cascadeSplitPositions[i] = std::clamp(bounds[i] / range, 0.0f, 1.0f);
        o.constantBias = filament_constant_bias(s.depth_bias);
        o.normalBias = filament_normal_bias(s.normal_bias);
    }
    lm.setShadowOptions(li, o);
}

}  // namespace render
