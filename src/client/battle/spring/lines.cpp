/*
 * Asks the terrace code for each base's fall, turns both ends into view coordinates and keeps only
 * their ground position; heights are dropped here and looked up again by the ribbon.
 */
#include "client/battle/spring/lines.h"

#include "client/battle/terrace/terrace.h"

namespace client::battle::spring {

std::vector<Line> lines(const config::Game& game, const view::ViewRotation& view) {
    std::vector<Line> out;
    if (!game.world) return out;
    for (const auto& base : game.world->map().bases) {
        // The terrace's construction, turned into the view.
        const auto [from, to] = terrace::Site::fall(terrace::Site::of(base));
        const auto a = view.to_world(from), b = view.to_world(to);
        out.push_back({a.x, a.z, b.x, b.z});
    }
    return out;
}

}  // namespace client::battle::spring
