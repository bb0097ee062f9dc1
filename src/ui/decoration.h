// What a node looks like: colours, border colour and radii, box shadows,
// linear gradients and images. Colours are kept in linear RGB with straight
// alpha, whatever form they were given in, since blending happens in
// linear space.
#pragma once

#include "ui/geometry.h"
#include "ui/node.h"

#include <engine/assets.h>

#include <array>
#include <cfloat>
#include <cstdint>
#include <vector>

namespace ui {

struct Color {
    float r = 0, g = 0, b = 0, a = 1;  // linear
    friend bool operator==(const Color&, const Color&) = default;

    static Color linear(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
    static Color srgb(float r, float g, float b, float a = 1);
    static Color white() { return {1, 1, 1, 1}; }
    static Color black() { return {0, 0, 0, 1}; }
    static Color none() { return {0, 0, 0, 0}; }
    Color with_alpha(float alpha) const { return {r, g, b, alpha}; }
    // The sRGB-encoded channels.
    std::array<float, 3> to_srgb() const;
};

float srgb_to_linear(float c);
float linear_to_srgb(float c);

struct BackgroundColor {
    Color color = Color::none();
    friend bool operator==(const BackgroundColor&, const BackgroundColor&) = default;
};
struct BorderColor {
    Color color = Color::none();
    friend bool operator==(const BorderColor&, const BorderColor&) = default;
};

// Corner radii in logical px or % of the shorter side; each is clamped to
// half the shorter side, so the largest finite float makes a circle.
struct BorderRadius {
    Val top_left = Val::Px(0), top_right = Val::Px(0), bottom_right = Val::Px(0), bottom_left = Val::Px(0);
    friend bool operator==(const BorderRadius&, const BorderRadius&) = default;
    static BorderRadius all(Val v) { return {v, v, v, v}; }
    static BorderRadius circle() { return all(Val::Px(FLT_MAX)); }
};

// Resolved radii in physical px: top left, top right, bottom right, bottom left.
using Corners = std::array<float, 4>;
Corners resolve_radius(const BorderRadius& r, Vec2 size, float scale);

struct ShadowStyle {
    Color color = Color::black();
    Val x_offset = Val::Px(0), y_offset = Val::Px(0);
    Val spread = Val::Px(0), blur = Val::Px(0);
    friend bool operator==(const ShadowStyle&, const ShadowStyle&) = default;
};
struct BoxShadow {
    std::vector<ShadowStyle> shadows;
    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

enum class GradientSpace : std::uint8_t { linear_rgb, oklab };

struct ColorStop {
    Color color;
    Val position = Val::Auto();  // % or px along the line; auto spreads evenly
    float hint = 0.5f;           // where between this stop and the next the colours meet half way
    friend bool operator==(const ColorStop&, const ColorStop&) = default;
};

// Angles as in CSS: 0 runs bottom to top, π/2 left to right, π top to bottom.
struct LinearGradient {
    float angle = 3.14159265f;
    std::vector<ColorStop> stops;  // 2 to 4
    GradientSpace space = GradientSpace::linear_rgb;
    friend bool operator==(const LinearGradient&, const LinearGradient&) = default;
};
struct BackgroundGradient {
    std::vector<LinearGradient> gradients;
    friend bool operator==(const BackgroundGradient&, const BackgroundGradient&) = default;
};

// Stops resolved along a line of the given length: positions 0..1.
struct ResolvedStop {
    Color color;
    float position = 0;
    float hint = 0.5f;
    friend bool operator==(const ResolvedStop&, const ResolvedStop&) = default;
};
// Positions resolved, auto ones spread between their neighbours, never
// decreasing; fewer than 2 or more than 4 stops give none.
std::vector<ResolvedStop> resolve_stops(const std::vector<ColorStop>& stops, float line_length, float scale);
// The length of the gradient line through a box of this size (CSS).
float gradient_line_length(float angle, Vec2 size);
// The colour at t in 0..1 along resolved stops, mixed in the given space.
Color sample_gradient(const std::vector<ResolvedStop>& stops, float t, GradientSpace space);

// An image of the renderer's store, named by its asset id there: a file,
// an image written by the CPU or a render target. Stretched over the node,
// tinted; an image not yet loaded, failed or absent draws nothing.
struct ImageNode {
    engine::AssetId image = 0;
    Color color = Color::white();
    friend bool operator==(const ImageNode&, const ImageNode&) = default;
};

}  // namespace ui
