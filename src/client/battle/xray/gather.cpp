/*
 * Decides when the occluder list is rebuilt and which bulks go into it; due must answer true
 * before nearest is worth running, and the Schedule carries the state between frames.
 */
#include "client/battle/xray/gather.h"

#include <algorithm>
#include <cmath>

#include "core/num.h"

namespace client::battle::xray {

namespace {

float ground_distance(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

bool due(Schedule& s, Vec3 focus, bool changed, float dt) {
    // The mark outlasts the frame: a pan 0.2 s after a rebuild is remembered and served once the
    // timer reaches 0.5 s.
    if (!s.focus || ground_distance(*s.focus, focus) > pan_m || changed) s.dirty = true;
    s.timer += dt;
    if (s.timer < rebuild_s || !s.dirty) return false;
    s.timer = 0;
    s.dirty = false;
    s.focus = focus;
    return true;
}

// The scratch list points into `bulks`, so `out` must not be the storage behind it.
void nearest(std::span<const Occluder> bulks, Vec3 focus, std::vector<Occluder>& out) {
    struct Near {
        float distance;
        const Occluder* bulk;
    };
    std::vector<Near> scratch;
    scratch.reserve(bulks.size());
    for (const Occluder& b : bulks) {
        const float d = ground_distance(b.centre, focus);
        if (b.half.y * 2.0f >= min_height_m && d <= reach_m) scratch.push_back({d, &b});
    }
    std::stable_sort(scratch.begin(), scratch.end(), [](const Near& a, const Near& b) {
        return core::num::total_cmp(a.distance, b.distance) < 0;
    });
    out.clear();
    const std::size_t n = std::min<std::size_t>(scratch.size(), max_boxes);
    for (std::size_t i = 0; i < n; ++i) out.push_back(*scratch[i].bulk);
}

}  // namespace client::battle::xray
