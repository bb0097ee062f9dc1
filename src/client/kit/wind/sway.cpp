/*
 * Computes how far wind moves a vertex. In blown, a slow swing from wave and a faster flutter are
 * added, then both are scaled by the gust strength and by a bend that grows with height.
 */
#include "client/kit/wind/sway.h"

#include <algorithm>
#include <cmath>

namespace client::kit::wind::sway {

namespace {

float smooth_unit(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

float wave(float v) { return std::sin(v) * 0.6f + std::sin(2.31f * v + 1.7f) * 0.25f + std::sin(0.53f * v + 0.4f) * 0.15f; }

float gust_at(const WindSettings& s, float x, float z, float t) {
    const float dx = x * s.gust[0] - t * s.gust[1];
    const float dz = z * s.gust[0] - t * s.gust[1] * 0.6f;
    const float broad = std::sin(dx) * std::sin(dz * 1.3f + 0.7f);
    // With a calm floor of 0.25, broad = 0.3 is halfway up the ramp and gives 0.25 + 0.75 * 0.5 =
    // 0.625.
    return s.gust[2] + (1.0f - s.gust[2]) * smooth_unit(-0.2f, 0.8f, broad);
}

V3 blown(const WindSettings& s, V3 world, V3 anchor, float h, float t) {
    // Vertices at or below the origin stay still; at half the full-bending height the factor is
    // about 0.41.
    const float bend = std::pow(std::clamp(h / s.sway[3], 0.0f, 1.0f), 1.3f);
    // Sampled at the anchor, so one mesh shares one gust, while the flutter varies per vertex.
    const float strength = gust_at(s, anchor.x, anchor.z, t) * bend;
    const float phase = anchor.x * 0.37f + anchor.z * 0.53f;
    const float len = std::sqrt(1.0f + 0.45f * 0.45f);
    const float dx = 1.0f / len, dz = 0.45f / len;
    const float swing = wave(t * s.sway[1] + phase) * s.sway[0];
    const float flutter = std::sin(t * s.sway[2] + world.x * 3.1f + world.y * 2.3f + world.z * 2.9f) * s.gust[3];
    return {(dx * swing + flutter * 0.6f) * strength, flutter * 0.4f * strength, (dz * swing + flutter * 0.5f) * strength};
}

}  // namespace client::kit::wind::sway
