#pragma once

// Which occluders the x-ray materials hold, and when they are chosen again.
// The list is rebuilt at most twice a second and only when the camera has
// moved far or the set of bulks changed, since every rebuild rewrites the
// shared 9 KB parameter block of every x-ray material.
//
//     if (xray::due(schedule, camera.focus, bulks_changed, dt)) {
//         xray::nearest(bulks, *schedule.focus, occluders);
//         xray::pack(occluders, boxes);
//     }

#include <optional>
#include <span>
#include <vector>

#include "client/battle/xray/span.h"

namespace client::battle::xray {

// Bulks lower than this never hide a unit.
inline constexpr float min_height_m = 2.5f;
// Nor those farther than this from the camera focus on the ground.
inline constexpr float reach_m = 60.0f;
// A pan up to this far keeps the list.
inline constexpr float pan_m = 12.0f;
inline constexpr float rebuild_s = 0.5f;

struct Schedule {
    std::optional<Vec3> focus;  // the camera focus at the last rebuild
    float timer = 0;            // seconds since the last rebuild
    bool dirty = true;          // the list must be rebuilt
};

// One frame of the schedule: marks the list dirty when there is no focus
// yet, the focus moved more than 12 m on the ground (x and z) or `changed`
// (a bulk came or went), adds dt to the timer, and answers whether this
// frame rebuilds: dirty and 0.5 s since the last. A rebuild clears the
// timer and the mark and stores the focus. The timer keeps growing while
// nothing changes, so a change after a quiet spell rebuilds at once.
bool due(Schedule& s, Vec3 focus, bool changed, float dt);

// The bulks at least 2.5 m high (twice their vertical half) within 60 m of
// the focus on the ground, nearest first (a stable sort, ties in input
// order), at most 192, into `out` (cleared first).
void nearest(std::span<const Occluder> bulks, Vec3 focus, std::vector<Occluder>& out);

}  // namespace client::battle::xray
