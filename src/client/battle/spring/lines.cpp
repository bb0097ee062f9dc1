#include "client/battle/spring/lines.h"

#include <algorithm>
#include <cmath>

#include "sim/map/land.h"

namespace client::battle::spring {

std::vector<Line> lines(const config::Game& game, const view::ViewRotation& view) {
    std::vector<Line> out;
    if (!game.world) return out;
    for (const auto& base : game.world->map().bases) {
        const sim::Vec2 w = base.wonder, g = base.gate;
        const float gx = g.x - w.x, gy = g.y - w.y;
        const float len = std::sqrt(gx * gx + gy * gy);
        float dx = 0, dy = 0;
        // A gate on the wonder (or a length that is not finite) has no direction.
        if (len > 0 && std::isfinite(len) && std::isfinite(1.0f / len)) {
            dx = gx / len;
            dy = gy / len;
        }
        // The pool lies 11 m behind the wonder, away from the gate.
        const sim::Vec2 s{w.x - 11 * dx, w.y - 11 * dy};
        // Outward: the direction turned by 135 degrees.
        const float ux = -0.70710677f * (dx + dy), uy = 0.70710677f * (dx - dy);
        const float wobble = sim::map::land::pool_wobble(s.x + 3.5f * ux, s.y + 3.5f * uy);
        // The pool is 1.45 times longer across the direction than along it.
        const float along = dx * ux + dy * uy, across = (dx * uy - dy * ux) / 1.45f;
        const float e = std::max(std::sqrt(along * along + across * across), 0.01f);
        const float r = (3.5f - wobble) / e;
        const auto a = view.to_world({s.x + (r + 2) * ux, s.y + (r + 2) * uy});
        const auto b = view.to_world({s.x + (r - 0.8f) * ux, s.y + (r - 0.8f) * uy});
        out.push_back({a.x, a.z, b.x, b.z});
    }
    return out;
}

}  // namespace client::battle::spring
