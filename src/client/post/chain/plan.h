// Which steps a camera's picture goes through, in their order: a pure
// function of the camera's effects and step settings.
//
//   scene picture -> occlusion -> fog of war -> focus -> bloom -> tone -> soft edges
//                 -> grade -> sharpening -> anti-aliasing -> destination
//
// A camera without render::CameraEffects has no steps and draws straight
// into its target.
#pragma once

#include <cstdint>
#include <vector>

#include "client/post/edges.h"
#include "client/post/occlusion.h"
#include "render/effects.h"

namespace client::post::chain {

enum class Step : std::uint8_t {
    visibility,  // the occlusion's half-size visibility (changes no picture)
    occlusion,
    veil,  // the fog of war, drawn by its own module
    focus,  // the depth of field
    bloom,  // Filament's, in a pass with post-processing on
    tone,
    edges,
    grade,
    sharpen,
    antialias,
};

struct Wants {
    const ::render::CameraEffects* effects = nullptr;
    const edges::SoftEdges* edges = nullptr;
    const occlusion::Occlusion* occlusion = nullptr;
    bool grade = false;  // Grade with its curve image at hand
    bool veil = false;
};

// Depth of field needs one depth per pixel, as soft edges and occlusion do.
// Multisampling or SMAA on a look become the anti-aliasing step; a
// multisampled look (2 samples or more) gets neither soft edges nor
// occlusion, as those read one depth per pixel. Filament's own ambient
// occlusion is left off (without post-processing it darkens open ground in
// bands): the occlusion step stands for it where the look has none.
std::vector<Step> plan(const Wants& wants);

// The occlusion step's strength: the look's, or where only the renderer's
// ambient occlusion is asked for, a share of the visibility for its level.
float occlusion_strength(const Wants& wants);

// Whether a step writes a picture the next one reads (the visibility does not).
bool makes_picture(Step s);

}  // namespace client::post::chain
