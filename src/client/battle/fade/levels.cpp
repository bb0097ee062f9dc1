/*
 * Holds the arithmetic and lookups behind fading: fade amounts become eased values and then veil
 * levels, and woods positions are tested against ground rectangles. Nothing is kept between calls,
 * so the caller stores the amount and passes it back each frame.
 */
#include "client/battle/fade/levels.h"

#include <algorithm>
#include <cmath>

#include "sim/map/grid.h"

namespace client::battle::fade {

std::uint8_t veil_level(float amount) {
    // NaN would pass through clamp, so it becomes 0 first. Rounding up lets any amount above 0
    // show at least level 1: 0.25 gives 1, 0.3 gives 2.
    const float a = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::clamp(std::ceil(a * 4.0f), 0.0f, 255.0f));
}

float eased(float amount, bool rising, float seconds) {
    const float next = rising ? amount + rise_per_second * seconds : amount - seconds / fall_seconds;
    return std::clamp(next, 0.0f, 1.0f);
}

bool near_walker(const Footprint& ground, const std::vector<Ground>& walkers) {
    for (const Ground& w : walkers) {
        // The clamp finds the rectangle's nearest point: with x from 0 to 2, a walker at 5 has dx
        // 3, and one at 1 has dx 0.
        const float dx = w.x - std::clamp(w.x, ground.min_x, ground.max_x);
        const float dz = w.z - std::clamp(w.z, ground.min_z, ground.max_z);
        if (dx * dx + dz * dz <= walker_reach_m * walker_reach_m) return true;
    }
    return false;
}

std::vector<Ground> woods_walkers(const scene::Scene& scene, std::uint8_t local_seat, const config::Game& game,
                                  const view::ViewRotation& rotation) {
    std::vector<Ground> out;
    if (!game.world) return out;
    const auto& grid = game.world->map().grid;
    for (const scene::SceneUnit& u : scene.units) {
        if (u.view.owner.seat != local_seat) continue;
        const auto cell = grid.cell_of(u.pos);
        if (!cell || grid.terrain_at(cell->column, cell->row).kind != sim::map::grid::Kind::Woods) continue;
        const engine::Vec3 p = rotation.to_world(u.pos);
        out.push_back({p.x, p.z});
    }
    return out;
}

}  // namespace client::battle::fade
