// The post chain's own steps as material kinds: each draws one full-screen
// triangle (render::QuadPass) that reads the picture before it and writes
// the next. Pictures hold linear light; the last step encodes for a
// destination that shows its bytes as sRGB.
#pragma once

#include <array>

#include "client/post/grade.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"

namespace client::post::chain {

// (decode the input, encode the output, unused, unused)
using Coding = std::array<float, 4>;
// (width, height, 1 / width, 1 / height)
using Size = std::array<float, 4>;

// The picture at the look's exposure, into a view whose post-processing
// blooms it (so that its threshold is in the look's units) and writes it
// divided by render::pass_light_range, encoded as sRGB.
struct BloomStep {
    engine::Handle<::render::Image> picture;
    float scale = 1;
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const BloomStep&, const BloomStep&) = default;
};

// The depth of field (focus.h): the picture blurred by each pixel's
// circle of confusion.
struct FocusStep {
    engine::Handle<::render::Image> picture;
    engine::Handle<::render::Image> scene;  // its depth
    std::array<float, 4> lens{0, 2.75f, 0.1f, 64};
    std::array<float, 4> reach{1e30f, 0, 0, 0};
    Size size{1, 1, 1, 1};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const FocusStep&, const FocusStep&) = default;
};

// Exposure, white balance, contrast, lift, the tone curve and saturation.
struct ToneStep {
    engine::Handle<::render::Image> picture;
    // (exposure factor, temperature, tint, saturation after the curve)
    std::array<float, 4> grading{1, 0, 0, 1};
    // (contrast, shadow lift, curve: 0 fitted ACES, 1 neutral, 2 none, 3
    // Reinhard, midtone gamma)
    std::array<float, 4> shape{1, 0, 0, 1};
    // (hue rotation in radians, shadow saturation, highlight saturation,
    // highlight gain)
    std::array<float, 4> ranges{0, 1, 1, 1};
    Coding coding{};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const ToneStep&, const ToneStep&) = default;
};

// The half-size visibility of the occlusion step, from the scene depth.
struct VisibilityStep {
    engine::Handle<::render::Image> scene;
    std::array<float, 4> texel{1, 1, 2, 0};  // of the scene; ring radius in pixels
    std::array<float, 4> reach{0.35f, 0.1f, 0, 0};  // radius in metres, near plane
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const VisibilityStep&, const VisibilityStep&) = default;
};

// The picture times the visibility at the look's strength.
struct OcclusionStep {
    engine::Handle<::render::Image> picture;
    engine::Handle<::render::Image> visibility;
    float strength = 0;
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const OcclusionStep&, const OcclusionStep&) = default;
};

struct EdgesStep {
    engine::Handle<::render::Image> picture;
    engine::Handle<::render::Image> scene;  // its depth
    std::array<float, 4> settings{0, 0.004f, 0.0011f, 0};
    Size size{1, 1, 1, 1};
    Coding coding{};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const EdgesStep&, const EdgesStep&) = default;
};

struct GradeStep {
    engine::Handle<::render::Image> picture;
    engine::Handle<::render::Image> curves;
    grade::Grade grade;
    Size size{1, 1, 1, 1};
    Coding coding{};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const GradeStep&, const GradeStep&) = default;
};

struct SharpenStep {
    engine::Handle<::render::Image> picture;
    float strength = 0;
    Size size{1, 1, 1, 1};
    Coding coding{};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const SharpenStep&, const SharpenStep&) = default;
};

// Fast approximate anti-aliasing; amount 0 copies the picture.
struct AntialiasStep {
    engine::Handle<::render::Image> picture;
    float amount = 1;
    Size size{1, 1, 1, 1};
    Coding coding{};
    ::render::MaterialSource source() const;
    void write(::render::MaterialWriter& w) const;
    friend bool operator==(const AntialiasStep&, const AntialiasStep&) = default;
};

// Registers the kinds.
void add_step_kinds(engine::App& app);

}  // namespace client::post::chain
