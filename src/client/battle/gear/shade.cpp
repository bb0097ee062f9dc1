/*
 * Restyles one shaded fragment by a finish: metal_mask judges from the incoming colour how far it
 * counts as metal, and shade blends colour, metallic and roughness by that mask before adding the
 * glow. The settings come from a constant table, and each function depends on its arguments alone.
 */
#include "client/battle/gear/shade.h"

#include <algorithm>
#include <cmath>

namespace client::battle::gear {

namespace {

float mix(float a, float b, float t) { return a * (1 - t) + b * t; }
float saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

// By finish: tint, glow, metallic, roughness, sheen, pulse, ceiling.
constexpr std::array<Settings, 8> finishes{{
    {{1.0f, 1.0f, 1.0f, 1.0f}, {0, 0, 0, 0}, 0.0f, 0.85f, 0.0f, 0.6f, 0.9f},
    {{1.0f, 0.68f, 0.4f, 1.0f}, {0, 0, 0, 0}, 0.0f, 0.9f, 0.0f, 0.6f, 0.9f},
    {{1.4f, 0.88f, 0.45f, 1.0f}, {0, 0, 0, 0}, 0.2f, 0.5f, 0.05f, 0.6f, 0.9f},
    {{0.66f, 0.7f, 0.76f, 1.0f}, {0, 0, 0, 0}, 0.25f, 0.6f, 0.0f, 0.6f, 0.9f},
    {{1.08f, 1.16f, 1.3f, 1.0f}, {0, 0, 0, 0}, 0.3f, 0.3f, 0.25f, 0.6f, 0.9f},
    {{1.08f, 1.16f, 1.3f, 1.0f}, {0.35f, 0.8f, 1.0f, 0.9f}, 0.3f, 0.3f, 0.25f, 0.6f, 0.9f},
    {{1.35f, 1.12f, 0.7f, 1.0f}, {1.0f, 0.78f, 0.3f, 1.0f}, 0.3f, 0.3f, 0.25f, 0.6f, 0.9f},
    {{0.24f, 0.2f, 0.3f, 1.0f}, {0.85f, 0.16f, 0.62f, 0.4f}, 0.35f, 0.35f, 0.2f, 0.6f, 1.2f},
}};

}  // namespace

Settings settings(std::uint8_t finish) { return finishes[std::min<std::size_t>(finish, finishes.size() - 1)]; }

float smoothstep(float e0, float e1, float x) {
    const float t = saturate((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Mid grey (0.5, 0.5, 0.5) has saturation 0 and light 0.5, so under a ceiling of 0.9 it scores 1;
// (0.8, 0.6, 0.4) has saturation 0.5 and scores 0.
float metal_mask(const Rgb& c, float ceiling) {
    const float high = std::max({c[0], c[1], c[2]});
    const float low = std::min({c[0], c[1], c[2]});
    // The floor of 0.001 keeps black from dividing by zero.
    const float saturation = (high - low) / std::max(high, 0.001f);
    const float light = c[0] * 0.299f + c[1] * 0.587f + c[2] * 0.114f;
    const float grey = 1 - smoothstep(0.12f, 0.3f, saturation);
    // With the last finish's ceiling of 1.2, colours within 0..1 never reach the upper fade, so
    // even white counts as metal.
    const float lit = smoothstep(0.1f, 0.3f, light) * (1 - smoothstep(ceiling, ceiling + 0.09f, light));
    return grey * lit;
}

Surface shade(const Settings& s, const Surface& in, float n_dot_v, float time) {
    Surface out = in;
    const float mask = metal_mask(in.colour, s.ceiling);
    for (int i = 0; i < 3; ++i) {
        // Not clamped: tint and sheen can push a bright channel past 1.
        const float finished = in.colour[i] * s.tint[i] * (1 + s.sheen);
        out.colour[i] = mix(in.colour[i], finished, mask);
    }
    out.metallic = mix(in.metallic, s.metallic, mask);
    out.roughness = mix(in.roughness, s.roughness, mask);
    // Clamping first matters, since a negative base with a fractional exponent gives NaN. The rim
    // is 0 facing the viewer and 1 edge-on.
    const float rim = std::pow(1 - saturate(n_dot_v), 2.5f);
    // Swings between 0.4 and 1, so the glow never goes fully dark; at 0.6 Hz one cycle takes about
    // 1.7 s.
    const float pulse = 0.7f + 0.3f * std::sin(time * 6.2831853f * s.pulse_hz);
    // Added to the emission already there. The rim is not multiplied by the mask, so silhouettes
    // glow off the metal too; a glow strength of 0 adds nothing.
    for (int i = 0; i < 3; ++i) out.emissive[i] += s.glow[i] * s.glow[3] * (mask * 0.7f + rim * 0.45f) * pulse;
    return out;
}

}  // namespace client::battle::gear
