/*
 * Empties the tracker for a new match and works out which structures burn in a frame.
 */
#include "client/battle/particles/tracker.h"

#include <algorithm>

namespace client::battle::particles {

void reset_tracker(engine::ResMut<Tracker> tracker) { *tracker = Tracker{}; }

std::map<sim::ids::StructureId, Burning> burning(const scene::Scene& scene, const view::ViewRotation& rotation) {
    std::map<sim::ids::StructureId, Burning> out;
    for (const auto& [id, s] : scene.structures) {
        if (!s.visible || !s.standing) continue;
        // The floor of 1 avoids a division by zero. 240 of 1000 gives 0.24, a heavy fire; exactly
        // 500 gives 0.5 and no fire.
        const float share = static_cast<float>(s.hp) / std::max(static_cast<float>(s.max_hp), 1.0f);
        if (!(share < 0.5f)) continue;
        const sim::Vec2 at{static_cast<float>(s.pos.x) / 100.0f, static_cast<float>(s.pos.y) / 100.0f};
        out.emplace(id, Burning{rotation.to_world_at(at, 3.0f), share < 0.25f});
    }
    return out;
}

}  // namespace client::battle::particles
