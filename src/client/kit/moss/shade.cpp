/*
 * Computes moss over stone for one surface point, keeping no state between calls. Two octaves of
 * noise give a patch value, which shifts the upward facing before a smooth threshold turns it into
 * coverage. That coverage then blends stone colour and roughness towards moss.
 */
#include "client/kit/moss/shade.h"

#include <algorithm>
#include <cmath>

#include "client/kit/terrain/shade.h"

namespace client::kit::moss::shade {

namespace {

using terrain::shade::V2;

float smooth_unit(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

float patches(const MossSettings& s, V3 world) {
    const float k = s.scale;
    const float first = terrain::shade::noise(V2{world.x * k, world.z * k});
    // Adding the height to both coordinates makes the finer octave vary up a vertical face as well
    // as across the ground.
    const float second = terrain::shade::noise(V2{world.x * k * 3.3f + world.y, world.z * k * 3.3f + world.y});
    return first * 0.65f + second * 0.35f;
}

namespace {

float coverage_of(const MossSettings& s, float p, float up) {
    const float spots = s.sparse > 0 ? smooth_unit(s.sparse, s.sparse + 0.12f, p) : 1.0f;
    // The noise shifts `up` by at most 0.35 either way: with p = 1, a face with up = 0.2 counts as
    // 0.55.
    return smooth_unit(s.cover - s.softness, s.cover + s.softness, up + (p - 0.5f) * 0.7f) * spots;
}

}  // namespace

float coverage(const MossSettings& s, V3 world, float up) { return coverage_of(s, patches(s, world), up); }

Out fragment(const MossSettings& s, V3 base, float roughness, V3 world, float up) {
    const float p = patches(s, world);
    const float facing = coverage_of(s, p, up);
    const V3 texel{base.x * s.grade[0], base.y * s.grade[1], base.z * s.grade[2]};
    const V3 shade{mix(s.moss_dark[0], s.moss[0], p), mix(s.moss_dark[1], s.moss[1], p), mix(s.moss_dark[2], s.moss[2], p)};
    const float bright = std::max(texel.x, std::max(texel.y, texel.z)) / std::max(s.grade[1], 0.01f);
    // Black stone still leaves 55% of the moss colour, so the moss never goes fully black over it.
    const float keep = 0.55f + 0.45f * bright;
    const V3 mossy{shade.x * keep, shade.y * keep, shade.z * keep};
    return {{mix(texel.x, mossy.x, facing), mix(texel.y, mossy.y, facing), mix(texel.z, mossy.z, facing)},
            mix(roughness, 1.0f, facing), facing};
}

}  // namespace client::kit::moss::shade
