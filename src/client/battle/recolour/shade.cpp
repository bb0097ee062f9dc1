/*
 * Computes the team dye for one texel and the cloth movement for one vertex. A texel's excess of
 * green becomes a mask, which decides how far its colour and glow move to the dye. key_of in
 * recolour.cpp builds its cache keys through packed.
 */
#include "client/battle/recolour/shade.h"

#include <algorithm>
#include <cmath>

#include "client/battle/shading.h"
#include "core/num.h"

namespace client::battle::recolour {

namespace {

using battle::mix;
using battle::smoothstep;

}  // namespace

float green_key(Vec3 texel) { return texel.y - std::max(texel.x, texel.z); }

float mask(Vec3 texel) { return smoothstep(0.02f, 0.12f, green_key(texel)); }

Tinted dye(Vec3 texel, Vec3 emissive, const Settings& s) {
    const float m = mask(texel);
    // The brightest channel carries the texel's shading over: (0.1, 0.5, 0.1) has a key of 0.4, so
    // it is fully masked and becomes the dye colour times 0.5 × strength.
    const float light = std::max({texel.x, texel.y, texel.z});
    const Vec3 colour{s.colour[0], s.colour[1], s.colour[2]};
    const Vec3 d = colour * (light * s.strength);
    return Tinted{{mix(texel.x, d.x, m), mix(texel.y, d.y, m), mix(texel.z, d.z, m)},
                emissive + colour * (m * s.glow)};
}

Vec3 sway(Vec3 p, Vec3 anchor, float time_s, bool cloth) {
    if (!cloth) return {};
    const float pole = std::fabs(p.x) <= pole_half_width && std::fabs(p.y) <= pole_half_width ? 1.0f : 0.0f;
    const float inside = p.z <= -1.0f ? 1.0f : 0.0f;  // 0.1 above the cloth bottom
    const float hang = std::clamp((p.z + 3.9f) / 2.8f, 0.0f, 1.0f);  // 0 at the top, 1 at the bottom
    const float weight = hang * hang * (3.0f - 2.0f * hang) * (1.0f - pole) * inside;
    // Banners with different anchors generally move out of step.
    const float phase = 0.37f * anchor.x + 0.53f * anchor.z;
    const float t = time_s;
    const float gust = 0.55f + 0.45f * std::sin(0.45f * t + 0.7f * phase);
    const float ripple = 0.65f * std::sin(2.6f * t + 1.8f * p.z + 2.2f * p.x + phase) +
                         0.25f * std::sin(4.3f * t + 3.3f * p.z - 1.5f * p.x + 1.7f * phase);
    const float swing = swing_amplitude * std::sin(1.3f * t + phase);
    // hang counts again for the swing: at z = -2.5 hang and weight are both 0.5, so the swing is
    // quartered but the ripple only halved.
    return Vec3{swing * hang, ripple * billow * gust, 0.0f} * weight;
}

std::array<std::uint8_t, 4> packed(const std::array<float, 4>& srgb) {
    std::array<std::uint8_t, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const float c = std::clamp(core::num::fmax(srgb[i], 0.0f), 0.0f, 1.0f);
        out[i] = core::num::sat_cast<std::uint8_t>(core::num::round_half_away(c * 255.0f));
    }
    return out;
}

}  // namespace client::battle::recolour
