/*
 * Builds a camera's step list by testing its effects in drawing order, so moving a push_back moves
 * the pass.
 */
#include "client/post/chain/plan.h"

namespace client::post::chain {

std::vector<Step> plan(const Wants& w) {
    std::vector<Step> steps;
    if (!w.effects) return steps;
    const ::render::CameraEffects& fx = *w.effects;
    const bool single_sample = fx.multisample < 2;
    // The two go in as a pair, visibility first, because the occlusion step multiplies by what the
    // visibility step drew.
    if (single_sample && occlusion_strength(w) > 0) {
        steps.push_back(Step::visibility);
        steps.push_back(Step::occlusion);
    }
    if (w.veil) steps.push_back(Step::veil);
    if (single_sample && fx.depth_of_field) steps.push_back(Step::focus);
    if (fx.bloom && fx.bloom->intensity > 0) steps.push_back(Step::bloom);
    // Unconditional: a camera with effects has at least this step, even when no single effect is
    // switched on.
    steps.push_back(Step::tone);
    if (single_sample && w.edges && w.edges->settings[0] > 0) steps.push_back(Step::edges);
    if (w.grade) steps.push_back(Step::grade);
    if (fx.sharpening && fx.sharpening->strength > 0) steps.push_back(Step::sharpen);
    if (fx.smaa || fx.multisample > 1) steps.push_back(Step::antialias);
    return steps;
}

float occlusion_strength(const Wants& w) {
    // A strength of 0 doesn't switch occlusion off: it falls through to the renderer's level,
    // which gives 0.5 or 0.35.
    if (w.occlusion && w.occlusion->strength[0] > 0) return w.occlusion->strength[0];
    if (w.effects && w.effects->ambient_occlusion)
        return w.effects->ambient_occlusion->level == ::render::AmbientOcclusionLevel::medium ? 0.5f : 0.35f;
    return 0;
}

bool makes_picture(Step s) { return s != Step::visibility; }

}  // namespace client::post::chain
